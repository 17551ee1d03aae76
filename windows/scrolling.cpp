#include "platform/drawing.h"
#include "platform/numbers.h"
#include "platform/rect.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

namespace {

std::int16_t abs_of(std::int16_t v) { return v < 0 ? std::int16_t(-v) : v; }

// True when no other window covers any part of the work area: the visible
// rectangles inside it add up to all of it. Only then do the pixels on the
// screen belong to this window and may be moved by a copy.
bool uncovered(std::int16_t handle, const rect& work) {
    long seen = 0;
    rect r;
    ws_window_get_rect(handle, 11, r);
    for (int guard = 0; r.w != 0 && r.h != 0 && guard < 256; ++guard) {
        rect part = r;
        if (rect_intersect(work, part)) seen += long(part.w) * part.h;
        // The rectangles do not overlap: one that holds the whole work area
        // (the common case, a window on top) leaves nothing to add.
        if (seen == long(work.w) * work.h) return true;
        ws_window_get_rect(handle, 12, r);
    }
    return seen == long(work.w) * work.h;
}

}  // namespace

std::int16_t scroll_to(desk_window* window, std::int16_t vertical, std::int16_t index) {
    if (!window || window->handle == 0) return 0;
    std::int16_t& first = vertical ? window->first_row : window->first_column;
    std::int16_t grid = vertical ? window->grid_rows : window->grid_cols;
    std::int16_t shown = vertical ? window->visible_rows : window->visible_cols;
    index = min_of(max_of(index, 0), std::int16_t(grid - shown));
    if (index < 0) index = 0;
    std::int16_t d = std::int16_t(index - first);
    first = index;
    if (d == 0) return 0;

    rect work;
    ws_window_get_rect(window->handle, 4, work);
    if (!move_window_objects(window, work.x, work.y, work.w, work.h))
        build_window_objects(window, work.x, work.y, work.w, work.h);

    rect inside = work;
    rect_intersect(metrics().desk_rect, inside);
    if (!rect_equal(inside, work) || abs_of(d) >= shown || !uncovered(window->handle, work)) {
        redraw_area(window->handle, work);
        return 1;
    }
    // The pixels that stay visible move with one copy; only the strip that
    // came into view is left to draw.
    const views_storage& v = views_data();
    std::int16_t s = std::int16_t(abs_of(d) * (vertical ? v.pitch_y : v.pitch_x));
    std::int16_t sx = 0, sy = 0, dx = 0, dy = 0, w = work.w, h = work.h;
    if (vertical) {
        h = std::int16_t(work.h - s);
        (d > 0 ? sy : dy) = s;
    } else {
        w = std::int16_t(work.w - s);
        (d > 0 ? sx : dx) = s;
    }
    ws_pointer_shape(ws_pointer::hide);
    gs_clip_rect(work);
    gs_screen_copy_pointer_hidden(3, std::int16_t(work.x + sx), std::int16_t(work.y + sy), std::int16_t(work.x + dx),
                                  std::int16_t(work.y + dy), w, h);
    if (vertical) {
        if (d > 0) work.y = std::int16_t(work.y + work.h - s);
        work.h = s;
    } else {
        if (d > 0) work.x = std::int16_t(work.x + work.w - s);
        work.w = s;
    }
    // Nothing covers the strip: it is drawn at once, without asking for the
    // visible rectangles again.
    ws_object_draw(screen_tree_address(), window->root, 8, work);
    ws_pointer_shape(ws_pointer::show);
    return 1;
}

void slider_moved(std::int16_t handle, std::int16_t position, std::int16_t vertical) {
    desk_window* window = window_of_handle(handle);
    if (!window) return;
    std::int16_t total = vertical ? window->grid_rows : window->grid_cols;
    std::int16_t shown = vertical ? window->visible_rows : window->visible_cols;
    scroll_to(window, vertical, mul_div_round(position, std::int16_t(total - shown), 1000));
}

void arrow_action(std::int16_t handle, std::int16_t action) {
    desk_window* window = window_of_handle(handle);
    if (!window || action < 0 || action > 7) return;
    std::int16_t vertical = action < 4 ? 1 : 0;
    std::int16_t first = vertical ? window->first_row : window->first_column;
    std::int16_t page = vertical ? window->visible_rows : window->visible_cols;
    std::int16_t steps[4] = {std::int16_t(-page), page, -1, 1};
    scroll_to(window, vertical, std::int16_t(first + steps[action % 4]));
}
