#include "dragdrop/selection.h"

#include "dragdrop/drag.h"
#include "dragdrop/drag_storage.h"
#include "dragdrop/hit_test.h"
#include "platform/drawing.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

constexpr std::uint16_t selected = object_states::selected;
// The rubber band starts as a small box at the press point.
constexpr std::int16_t band_start_size = 6;

}  // namespace

void set_children_state(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t except,
                        const rect& area, const rect& clip, std::uint16_t bits, std::int16_t set, std::int16_t redraw) {
    rect dirty{0, 0, 0, 0};
    // The last child links back to the parent: every child has a higher number.
    for (std::int16_t c = tree[parent].first_child; c > parent; c = tree[c].next) {
        if (c == except) continue;
        rect r = object_screen_rect(tree, parent, c);
        rect touched = r;
        if (!rect_intersect(area, touched)) continue;
        if (object_hit_test(tree, parent, c, touched.x, touched.y, touched.w, touched.h) == parent) continue;
        std::uint16_t state = changed_state(tree[c].state, bits, set);
        if (state == tree[c].state) continue;
        tree[c].state = state;
        if (dirty.w == 0)
            dirty = r;
        else
            rect_union(r, dirty);
    }
    if (redraw && dirty.w != 0 && rect_intersect(clip, dirty)) redraw_area(window, dirty);
}

void set_selection_of_all(std::int16_t window, std::int16_t set) {
    rect clip;
    ws_window_get_rect(window, 4, clip);
    std::int16_t parent = desktop_object;
    if (window != 0) {
        desk_window* w = window_of_handle(window);
        if (!w) return;
        parent = w->root;
    }
    // Children wholly outside the screen below the menu bar keep their state.
    set_children_state(window, screen_tree(), parent, -1, metrics().desk_rect, clip, selected, set, 1);
}

void deselect_all(std::int16_t window) { set_selection_of_all(window, 0); }

void click_select(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t x, std::int16_t y,
                  std::int16_t keys, const rect& clip) {
    bool toggle = (keys & (shift_keys::right_shift | shift_keys::left_shift)) != 0;
    std::int16_t hit = find_object_at(tree, parent, x, y);
    const rect& everything = metrics().desk_rect;
    if (hit == parent || hit == -1) {
        // The background: everything goes, shift or not.
        set_children_state(window, tree, parent, -1, everything, clip, selected, 0, 1);
        return;
    }
    std::uint16_t state = tree[hit].state;
    if (toggle) {
        state ^= selected;
    } else if (!(state & selected)) {
        set_children_state(window, tree, parent, hit, everything, clip, selected, 0, 1);
        state |= selected;
    }
    // A selected object under a plain click keeps its group, so the group
    // can be dragged. A disabled object refuses the change silently.
    set_object_state(window, tree, parent, hit, clip, selected, std::int16_t(state & selected), 1);
}

std::int16_t press_and_drag(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t& x,
                            std::int16_t& y, std::int16_t& keys, const rect& clip, std::int16_t& target) {
    target = parent;
    std::int16_t result = -1;
    std::int16_t hit = find_object_at(tree, parent, x, y);
    if (hit == parent || hit == -1) {
        // The press has just cleared the selection (click_select), so a band
        // always starts a new one: shift does not extend it.
        std::int16_t w = 0, h = 0;
        ws_stretch_box(x, y, band_start_size, band_start_size, w, h);
        // A band dragged left or up comes back with a negative size: it
        // ends at the press point.
        rect band{x, y, w, h};
        if (band.w < 0) {
            band.w = std::int16_t(-band.w);
            band.x = std::int16_t(x - band.w + 1);
        }
        if (band.h < 0) {
            band.h = std::int16_t(-band.h);
            band.y = std::int16_t(y - band.h + 1);
        }
        set_children_state(window, tree, parent, -1, band, clip, selected, 1, 1);
    } else if (tree[hit].state & selected) {
        std::int16_t count = 0, template_count = 0, box_x = 0, box_y = 0, over = 0;
        std::int16_t* points = drag_points();
        collect_drag_points(tree, parent, count, points);
        const std::int16_t* outline = drag_outline_of(parent, template_count);
        drag_outlines(x, y, metrics().desk_rect, template_count, outline, count, points, box_x, box_y, over, target);
        if (over != 0 && over == window && target == hit) {
            // Dropped on itself.
        } else if (over == 0 && window == 0 && target == desktop_object) {
            move_desktop_icons(tree, parent, box_x, box_y, points);
        } else {
            result = over;
        }
    }
    // A press on an object that is not selected (disabled, or just let go
    // with shift) does nothing more. Every press ends when the button is up.
    ws_mouse up;
    ws_wait_button(1, 1, 0, up);
    x = up.x;
    y = up.y;
    keys = up.shift;
    return result;
}
