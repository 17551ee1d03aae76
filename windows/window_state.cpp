#include "config/config_storage.h"
#include "dirs/dirs.h"
#include "frame/frame_storage.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/live_settings.h"
#include "windows/screen_tree.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

namespace {

// A window saved on a larger screen could lie partly off this one, its size
// box and sliders out of reach: it is moved inside the desktop's work area
// first and shrunk only when it is larger than that.
void fit_on_desktop(window_slot& slot) {
    const rect& desk = desk_work_area();
    auto fit = [](std::int16_t& start, std::int16_t& size, std::int16_t area_start, std::int16_t area_size) {
        const int area_end = area_start + area_size;
        if (start + size > area_end) start = std::int16_t(area_end - size);
        if (start < area_start) start = area_start;
        if (start + size > area_end) size = std::int16_t(area_end - start);
    };
    fit(slot.x, slot.w, desk.x, desk.w);
    fit(slot.y, slot.h, desk.y, desk.h);
    // The 16-pixel grid may push the outline right again by up to 8.
    snap_window_position(slot.x, slot.y);
    if (slot.x + slot.w > desk.x + desk.w) slot.w = std::int16_t(desk.x + desk.w - slot.x);
}

}  // namespace

void save_window_state() {
    saved_settings& s = saved_settings_record();
    s.view_mode = std::int16_t(view_item() - 29);
    s.sort_key = std::int16_t(sort_item() - 32);
    s.confirm_copies = confirm_copies();
    s.confirm_deletes = confirm_deletes();
    s.double_click_speed = double_click_speed();

    int j = 0;
    for (std::int16_t depth = 1; depth <= 4; ++depth) {
        desk_window* w = window_at_depth(depth);
        if (!w || w->handle == 0) continue;
        window_slot& slot = window_slots()[j++];
        rect outline;
        ws_window_get_rect(w->handle, 5, outline);
        slot.x = outline.x, slot.y = outline.y, slot.w = outline.w, slot.h = outline.h;
        snap_window_position(slot.x, slot.y);
        slot.first_column = w->first_column;
        slot.first_row = w->first_row;
        slot.origin_object = w->origin_object;
        if (w->folder)
            copy_text(w->folder->path, slot.path);
        else
            slot.path[0] = 0;
    }
    for (; j < window_slot_count; ++j) {
        window_slots()[j].path[0] = 0;
        window_slots()[j].origin_object = 0;
    }
}

void restore_windows() {
    const saved_settings& s = saved_settings_record();
    confirm_copies() = s.confirm_copies;
    confirm_deletes() = s.confirm_deletes;
    double_click_speed() = ws_double_click(s.double_click_speed, 1);

    views_storage& v = views_data();
    for (int i = 0; i < window_slot_count; ++i) {
        window_slot& slot = window_slots()[i];
        if (slot.path[0] == 0) continue;
        fit_on_desktop(slot);
        desk_window* w = window_alloc(slot.origin_object);
        if (!w) continue;
        w->first_column = slot.first_column;
        w->first_row = slot.first_row;
        split_path(slot.path, &v.drive, v.folder, v.name, v.extension);
        enter_path(v.drive, v.folder);
        if (dos_error_flag()) {
            window_free(w);
            continue;
        }
        // The origin is a desktop icon: the grow effect starts from it and
        // deselects it only while the desktop is current, as when the user
        // opens the disk; the window restored before would be current else.
        set_current_window(0, 0);
        if (!show_folder(w, 1, slot.origin_object, v.drive, v.folder, v.name, v.extension,
                         rect{slot.x, slot.y, slot.w, slot.h}))
            window_free(w);
    }
    save_window_state();
}
