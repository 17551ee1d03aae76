// The `windows` key of a session dump: the open windows, bottom first.
#include <nlohmann/json.hpp>

#include "host/display/dump_registry.h"
#include "host/window_services/dump_text.h"
#include "host/window_services/window_manager.h"

namespace host::windows {

namespace {
nlohmann::json rect_json(const ws_rect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); }

}  // namespace

// The work rectangle is worked out from the outline and the parts, since the record keeps only
// outlines. The record pointer is used without a null check, so this relies on each handle on the
// stack having a record.
nlohmann::json window_manager::windows_json() const {
    nlohmann::json list = nlohmann::json::array();
    for (int h : stack_) {
        const window_record* w = record(h);
        frame_look l = look(h);
        list.push_back({
            {"handle", h},
            {"title", dump_text(l.title)},
            {"info", dump_text(l.info)},
            {"outline", rect_json(w->current)},
            {"work", rect_json(work_of_outline(w->current, w->parts, metrics_))},
            {"top", h == top()},
            {"horizontal", {{"size", w->sliders.h_size}, {"position", w->sliders.h_position}}},
            {"vertical", {{"size", w->sliders.v_size}, {"position", w->sliders.v_position}}},
        });
    }
    return list;
}

void window_manager::add_dump_keys(dump_registry& dumps) {
    // The list is built anew at each call, so a dump shows the windows as they stand then. The
    // lambda holds a bare pointer to this manager, which must therefore outlive its use.
    dumps.add("windows", [this] { return windows_json(); });
}

}  // namespace host::windows
