/*
 * Moves the outlines of the dragged objects with the mouse and lights the drop target under the
 * pointer. collect_drag_points supplies screen corners, which drag_outlines turns into offsets
 * from one enclosing box, so that a step only has to move the box. Each step places and clamps the
 * box, draws, waits, erases, and then looks up and lights the object under the pointer. The lit
 * object is recorded in dragdrop_data, shared by light and unlight, and is dark again before
 * drag_outlines returns.
 */
#include "dragdrop/drag.h"

#include "config/config_storage.h"
#include "config/desktop_icons.h"
#include "dirs/dirs_storage.h"
#include "dragdrop/drag_storage.h"
#include "dragdrop/hit_test.h"
#include "dragdrop/selection.h"
#include "platform/drawing.h"
#include "windows/screen_tree.h"
#include "windows/views.h"

namespace {

constexpr std::uint16_t selected = object_states::selected;
// Coordinates are taken to lie between these.
constexpr std::int16_t coordinate_min = 0, coordinate_max = 10000;
namespace line_modes {
constexpr std::int16_t exclusive_or = 3;
}
constexpr std::int16_t outline_colour = 1;

void unlight() {
    drop_highlight& lit = dragdrop_data().lit;
    // Object 0 means nothing is lit, so calling this twice does no harm.
    if (lit.object == 0) return;
    set_object_state(lit.window, screen_tree(), lit.parent, lit.object, metrics().desk_rect, selected, 0, 1);
    lit.object = 0;
}

// Folders, disks and the trash light up; files, programs, selected objects
// and the background do not.
void light(std::int16_t window, std::int16_t root, std::int16_t target) {
    drop_highlight& lit = dragdrop_data().lit;
    if (target == root || target == -1) {
        unlight();
        return;
    }
    // The same target as in the last step returns before any redraw, so a lit object does not
    // flicker while the pointer moves over it.
    if (target == lit.object) return;
    // This comes before the tests below, so the old target goes dark even when the new one may not
    // light.
    unlight();
    tree_object* tree = screen_tree();
    // Lighting uses the selected bit itself. If an object already selected were lit, unlight would
    // later take its selection away.
    if (tree[target].state & selected) return;
    dir_entry* entry = nullptr;
    std::int16_t is_program = 0;
    const app_entry* app = item_of_object(window, target, &entry, &is_program);
    if (!app || app->kind == item_kinds::file) return;
    if (set_object_state(window, tree, root, target, metrics().desk_rect, selected, 1, 1))
        lit = drop_highlight{window, root, target};
}

}  // namespace

void collect_drag_points(const tree_object* tree, std::int16_t parent, std::int16_t& count, std::int16_t* points) {
    count = 0;
    // Children are expected at higher indexes than their parent; a link at or below the parent
    // ends the walk.
    for (std::int16_t c = tree[parent].first_child; c > parent && count < drag_point_limit; c = tree[c].next) {
        if (!(tree[c].state & selected)) continue;
        // Only the parent's own position is added, so the parent has to be a root placed in screen
        // coordinates.
        points[2 * count] = std::int16_t(tree[parent].x + tree[c].x);
        points[2 * count + 1] = std::int16_t(tree[parent].y + tree[c].y);
        ++count;
    }
}

void points_bounds(std::int16_t count, const std::int16_t* points, rect& out) {
    // The extremes start reversed so that the first point replaces them. At least one point is
    // needed: a count of 0 would give a width of 0 - 10000 + 1 = -9999.
    std::int16_t min_x = coordinate_max, min_y = coordinate_max, max_x = coordinate_min, max_y = coordinate_min;
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t x = points[2 * i], y = points[2 * i + 1];
        if (x < min_x) min_x = x;
        if (y < min_y) min_y = y;
        if (x > max_x) max_x = x;
        if (y > max_y) max_y = y;
    }
    // Both end points count, hence the + 1: corners at x 10 and 50 give a width of 41, and a
    // single point gives 1 x 1.
    out = rect{min_x, min_y, std::int16_t(max_x - min_x + 1), std::int16_t(max_y - min_y + 1)};
}

void points_shift(std::int16_t count, std::int16_t dx, std::int16_t dy, std::int16_t* points) {
    for (std::int16_t i = 0; i < count; ++i) {
        points[2 * i] = std::int16_t(points[2 * i] - dx);
        points[2 * i + 1] = std::int16_t(points[2 * i + 1] - dy);
    }
}

const std::int16_t* drag_outline_of(std::int16_t parent, std::int16_t& template_count) {
    // The view mode matters only inside windows; desktop objects get the icon outline even while
    // windows show text lines.
    if (parent == desktop_object || dirs_data().view_mode != view_modes::text) {
        template_count = icon_outline_points;
        return icon_outline();
    }
    template_count = text_outline_points;
    return text_outline();
}

void draw_outlines(std::int16_t dx, std::int16_t dy, std::int16_t template_count, const std::int16_t* outline,
                   std::int16_t count, const std::int16_t* points) {
    // The pointer is hidden so that its image does not mix with the exclusive or lines, and must
    // be shown again after the last outline.
    ws_pointer_shape(ws_pointer::hide);
    for (std::int16_t i = 0; i < count; ++i)
        gs_drag_outline(std::int16_t(dx + points[2 * i]), std::int16_t(dy + points[2 * i + 1]), template_count,
                        outline);
    ws_pointer_shape(ws_pointer::show);
}

std::int16_t wait_mouse_move(std::int16_t x, std::int16_t y, ws_mouse& out) {
    ws_wait_request request;
    request.events = ws_event_bits::button | ws_event_bits::rect1;
    request.clicks = 1;
    request.button_mask = 0xFF;
    request.button_state = 0;                      // every button up
    request.first = ws_mouse_rect{2, x, y, 2, 2};  // 2: wait for leaving
    ws_event event;
    ws_wait_multi(request, event);
    out = ws_mouse{event.x, event.y, event.buttons, event.shift};
    // When both events are reported together, the button decides and the drag ends.
    return (event.events & ws_event_bits::button) ? 0 : 1;
}

std::int16_t show_outlines_once(const rect& box, std::int16_t x, std::int16_t y, std::int16_t template_count,
                                const std::int16_t* outline, std::int16_t count, const std::int16_t* points) {
    draw_outlines(box.x, box.y, template_count, outline, count, points);
    ws_mouse reported;
    std::int16_t moved = wait_mouse_move(x, y, reported);
    // The second drawing erases the first only if box, points and drawing mode are the same, so
    // nothing may change them during the wait.
    draw_outlines(box.x, box.y, template_count, outline, count, points);
    return moved;
}

void drag_outlines(std::int16_t x, std::int16_t y, const rect& bound, std::int16_t template_count,
                   const std::int16_t* outline, std::int16_t count, std::int16_t* points, std::int16_t& box_x,
                   std::int16_t& box_y, std::int16_t& window, std::int16_t& target) {
    rect shape, box;
    points_bounds(template_count, outline, shape);
    points_bounds(count, points, box);
    // The box so far spans only the top-left corners. Corners at x 10 and 50 give 41, and a
    // template from 0 to 31 adds 32: 73, enough for columns 10 to 81.
    box.w = std::int16_t(box.w + shape.w);
    box.h = std::int16_t(box.h + shape.h);
    points_shift(count, box.x, box.y, points);
    // The distance from the box corner to the press is kept for the whole drag: a press at x 30 in
    // a box at 10 gives 20, so a pointer at 100 puts the box at 80.
    const std::int16_t grab_x = std::int16_t(x - box.x), grab_y = std::int16_t(y - box.y);
    // Cleared without a redraw: a record left from before would make unlight change an object this
    // drag never lit.
    dragdrop_data().lit.object = 0;

    window = 0;
    target = -1;
    tree_object* tree = screen_tree();
    for (std::int16_t moved = 1; moved;) {
        // Worked out from the pointer each time, not from the last box, so a box held back by the
        // bound meets the pointer again when it returns.
        box.x = std::int16_t(x - grab_x);
        box.y = std::int16_t(y - grab_y);
        rect_clamp(bound, box);
        // Lighting a target redraws objects, whose drawing may leave other
        // settings behind: every step draws clipped to the screen in
        // exclusive or (remembered settings cost no call when unchanged).
        gs_clip_rect(metrics().screen_rect);
        gs_set_mode_color(0, line_modes::exclusive_or, outline_colour);
        moved = show_outlines_once(box, x, y, template_count, outline, count, points);

        ws_mouse pointer;
        // This runs after a release as well, so `window` and `target` describe the place where the
        // buttons came up.
        ws_pointer_state(pointer);
        x = pointer.x;
        y = pointer.y;
        window = ws_window_find(x, y);
        std::int16_t root = desktop_object;
        if (window != 0) {
            // Any window that is not a directory window counts as desktop.
            if (const desk_window* w = window_of_handle(window))
                root = w->root;
            else
                window = 0;
        }
        target = find_object_at(tree, root, x, y);
        // The outlines are erased by now. Redrawing an object beneath them would make the erasing
        // exclusive or leave marks.
        light(window, root, target);
    }
    unlight();
    box_x = box.x;
    box_y = box.y;
}
