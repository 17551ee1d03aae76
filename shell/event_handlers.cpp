#include "dragdrop/drop_actions.h"
#include "dragdrop/hit_test.h"
#include "dragdrop/host_drop.h"
#include "dragdrop/selection.h"
#include "frame/frame.h"
#include "platform/drawing.h"
#include "platform/window_calls.h"
#include "shell/key_commands.h"
#include "shell/main_routine.h"
#include "shell/menu_commands.h"
#include "shell/menu_state.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/window_life.h"

namespace {

namespace messages {
constexpr std::int16_t menu = 10, redraw = 20, topped = 21, closed = 22, full = 23, arrowed = 24,
                       slid_horizontally = 25, slid_vertically = 26, sized = 27, moved = 28, folder_changed = 29,
                       files_dropped = 60;
}
namespace window_attributes {
constexpr std::int16_t work_area = 4, outline = 5, top = 10;
}

far_address menu_tree() { return resource_trees()[0]; }

// The outline of a size or move message, snapped, becomes the window's.
void set_outline_from_message(std::int16_t handle, const std::int16_t* m) {
    rect outline{m[message_words::x], m[message_words::y], m[message_words::w], m[message_words::h]};
    snap_window_position(outline.x, outline.y);
    ws_window_set_rect(handle, window_attributes::outline, outline);
}

// A moved window's root takes its new work area; the items, placed
// relative to the root, move with it.
void move_root_to_work_area(std::int16_t handle) {
    desk_window* window = window_of_handle(handle);
    if (!window) return;
    rect work;
    ws_window_get_rect(handle, window_attributes::work_area, work);
    tree_object& root = screen_tree()[window->root];
    root.x = work.x;
    root.y = work.y;
    root.w = work.w;
    root.h = work.h;
}

// A double click opens what it was made on. The press has just been
// through click_select: when the object under the pointer came out
// selected, the others of its group are let go so that Open, which takes
// the first selected object, opens this one. False when there is nothing
// selected under the pointer (the background, a disabled item, an item a
// shift-click has just let go), and then nothing opens.
bool keep_only_pressed(std::int16_t x, std::int16_t y, const rect& work) {
    std::int16_t root = current_root();
    std::int16_t hit = find_object_at(screen_tree(), root, x, y);
    if (hit == root || hit == -1 || !(screen_tree()[hit].state & object_states::selected)) return false;
    set_children_state(current_window(), screen_tree(), root, hit, metrics().desk_rect, work, object_states::selected,
                       0, 1);
    return true;
}

}  // namespace

std::int16_t handle_key(std::int16_t key) { return key_command(key); }

std::int16_t handle_button(std::int16_t clicks, std::int16_t x, std::int16_t y, std::int16_t buttons,
                           std::int16_t shift) {
    // Only the current window, or the desktop, holds a selection: a press
    // elsewhere clears it first.
    std::int16_t found = ws_window_find(x, y);
    if (found != current_window()) deselect_all(current_window());
    set_current_window(found, 0);
    active_handle() = found;
    rect work;
    ws_window_get_rect(found, window_attributes::work_area, work);

    std::int16_t result = 0;
    click_select(current_window(), screen_tree(), current_root(), x, y, shift, work);
    if (clicks >= 2) {
        if (keep_only_pressed(x, y, work)) result = file_command(menu_items::open);
    } else {
        ws_mouse mouse;
        ws_pointer_state(mouse);
        if (mouse.buttons & 1) {
            std::int16_t px = x, py = y, keys = shift, target = -1;
            std::int16_t drop_window =
                press_and_drag(current_window(), screen_tree(), current_root(), px, py, keys, work, target);
            if (drop_window != -1) {
                const desk_window* target_window = drop_window != 0 ? window_of_handle(drop_window) : nullptr;
                std::int16_t root = target_window ? target_window->root : desktop_object;
                drop_dispatch(current_window(), drop_window, root, target);
            }
        }
    }
    update_menu_state(menu_tree());
    return result;
}

std::int16_t handle_message() {
    std::int16_t* m = message_buffer();
    std::int16_t code = m[message_words::code];
    std::int16_t handle = m[message_words::handle];
    if (code >= messages::topped && code <= messages::moved) deselect_all(current_window());

    std::int16_t result = 0;
    bool saves_state = false;
    switch (code) {
        case messages::menu:
            set_current_window(active_handle(), 0);
            result = menu_command(m[message_words::title], m[message_words::item]);
            break;
        case messages::redraw:
            // The window services draw the desktop themselves.
            if (handle != 0)
                redraw_area(handle, m[message_words::x], m[message_words::y], m[message_words::w], m[message_words::h]);
            break;
        case messages::topped:
            ws_window_set(handle, window_attributes::top, 0, 0, 0, 0);
            if (desk_window* window = window_of_handle(handle)) window_to_top(window);
            set_current_window(handle, 0);
            active_handle() = handle;
            saves_state = true;
            break;
        case messages::closed:
            file_command(menu_items::close);
            saves_state = true;
            break;
        case messages::full:
            toggle_full(handle);
            set_current_window(handle, 1);
            saves_state = true;
            break;
        case messages::arrowed:
            arrow_action(handle, m[message_words::action]);
            break;
        case messages::slid_horizontally:
            slider_moved(handle, m[message_words::position], 0);
            break;
        case messages::slid_vertically:
            slider_moved(handle, m[message_words::position], 1);
            break;
        case messages::sized:
            set_outline_from_message(handle, m);
            set_current_window(handle, 1);
            saves_state = true;
            break;
        case messages::moved:
            set_outline_from_message(handle, m);
            move_root_to_work_area(handle);
            saves_state = true;
            break;
        case messages::folder_changed:
            folder_changed_on_host(handle);
            break;
        case messages::files_dropped:
            // Word 3 the drive showing what was dropped, 4 and 5 where.
            host_items_dropped(char(m[3]), m[4], m[5]);
            break;
        default:
            break;
    }

    if (saves_state) save_window_state();
    m[message_words::code] = 0;
    if (code != messages::redraw) update_menu_state(menu_tree());
    return result;
}
