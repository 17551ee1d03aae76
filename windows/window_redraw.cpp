#include "frame/frame_storage.h"
#include "platform/rect.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

void set_current_window(std::int16_t handle, std::int16_t rebuild) {
    if (handle == 0) {
        current_root() = desktop_object;
    } else if (desk_window* w = window_of_handle(handle)) {
        current_root() = w->root;
        if (rebuild == 1) {
            const std::int16_t column = w->first_column, row = w->first_row;
            rect work;
            ws_window_get_rect(handle, 4, work);
            build_window_objects(w, work.x, work.y, work.w, work.h);
            // A larger work area can move the first shown column or row
            // back, so every item moves; the services redraw only the part
            // a size or full box uncovered, so the rest is queued as well.
            if (w->first_column != column || w->first_row != row) post_redraw(handle, work);
        }
    }
    current_window() = handle;
}

void redraw_area(std::int16_t handle, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    std::int16_t root = desktop_object;
    if (handle != 0) {
        desk_window* window = window_of_handle(handle);
        if (!window) return;
        root = window->root;
    }
    rect area{x, y, w, h};
    ws_pointer_shape(ws_pointer::hide);
    rect r;
    ws_window_get_rect(handle, 11, r);
    // The services hand out a bounded list; the guard only protects against
    // a list that never ends.
    for (int guard = 0; r.w != 0 && r.h != 0 && guard < 256; ++guard) {
        rect clip = area;
        if (rect_intersect(r, clip)) ws_object_draw(screen_tree_address(), root, 8, clip);
        ws_window_get_rect(handle, 12, r);
    }
    ws_pointer_shape(ws_pointer::show);
}

void post_redraw(std::int16_t handle, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    std::int16_t* m = views_data().redraw_message;
    m[0] = 20;
    m[1] = ws_lists().application_id;
    m[2] = 0;
    m[3] = handle;
    m[4] = x, m[5] = y, m[6] = w, m[7] = h;
    ws_send_message(ws_lists().application_id, 16, far_address_of(m));
}

void snap_window_position(std::int16_t& x, std::int16_t& y) {
    // Clearing the low four bits floors toward minus infinity, so negative
    // positions round to the nearest multiple as well: -9 goes to -16.
    std::int16_t low = std::int16_t(x & 15);
    x = std::int16_t(x & ~15);
    if (low >= 8) x = std::int16_t(x + 16);
    rect desk;
    ws_window_get_rect(0, 4, desk);
    if (y < desk.y) y = desk.y;
}
