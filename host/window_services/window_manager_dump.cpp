// The `windows` key of a session dump: the open windows, bottom first.
#include <nlohmann/json.hpp>

#include "host/display/dump_registry.h"
#include "host/window_services/window_manager.h"

namespace host::windows {

namespace {
nlohmann::json rect_json(const ws_rect& r) { return nlohmann::json::array({r.x, r.y, r.w, r.h}); }

// Texts are 8-bit; bytes above 127 are kept as the code points of the same
// number, so the dump is valid UTF-8 whatever a program wrote.
std::string as_utf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}
}  // namespace

nlohmann::json window_manager::windows_json() const {
    nlohmann::json list = nlohmann::json::array();
    for (int h : stack_) {
        const window_record* w = record(h);
        frame_look l = look(h);
        list.push_back({
            {"handle", h},
            {"title", as_utf8(l.title)},
            {"info", as_utf8(l.info)},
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
    dumps.add("windows", [this] { return windows_json(); });
}

}  // namespace host::windows
