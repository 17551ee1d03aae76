/*
 * Decides who gets a left-button press and turns presses on window frames into messages.
 * route_press offers the press to the menu and dialog steps first, then looks up the window under
 * the pointer and, for the top window, asks hit_frame which part was hit. press_on_frame sends a
 * message at once for simple parts, or starts a drag for the title, the size box and the thumbs.
 * Window rectangles and slider values are not changed here: the result of a drag goes out as a
 * message.
 */
#include "host/window_services/input_routing.h"

#include <algorithm>

namespace host::windows {

// Both references are kept, so the window manager and the effects must outlive the router.
input_router::input_router(window_manager& windows, effects& fx) : windows_(windows), fx_(fx) {}

bool input_router::route_press(const input_event& e) {
    if ((e.buttons & 1) == 0) return false;

    // 1. An open menu takes every press: it chooses an item or closes.
    if (takers.open_menu && takers.open_menu(e)) return true;

    // 2. The menu bar.
    if (takers.menu_bar && takers.menu_bar(e)) return true;

    // 3. A modal dialog or alert: nothing behind it may be used.
    if (takers.modal_dialog && takers.modal_dialog(e)) return true;

    // 4. The window stack, top first. A press anywhere on a lower window
    //    asks its program to top it; on the top window's frame it works the
    //    part under it.
    int handle = windows_.find(e.x, e.y);
    // Zero means no window lies under the point. On a lower window even a press in the work area
    // is taken, so the program sees the topped message and not the click.
    if (handle != 0) {
        if (handle != windows_.top()) {
            windows_.send(handle, message_code::topped);
            return true;
        }
        const window_record* w = windows_.record(handle);
        frame_part part = hit_frame(windows_.layout(handle), w->parts, w->sliders, windows_.metrics(), e.x, e.y);
        if (part != frame_part::work) return press_on_frame(handle, part, e);
    }

    // 5. The top window's work area and the desktop belong to the program.
    return false;
}

// Returns true for the info line, the border and a title without the mover bit as well: such
// presses are used up without a message. The handle must belong to a known window, since the
// record is read unchecked.
bool input_router::press_on_frame(int handle, frame_part part, const input_event& e) {
    const window_record* w = windows_.record(handle);
    frame_layout f = windows_.layout(handle);
    switch (part) {
        case frame_part::close:
            windows_.send(handle, message_code::closed);
            break;
        case frame_part::full:
            windows_.send(handle, message_code::full);
            break;
        case frame_part::title:
            if (w->parts & parts::mover) move_window(handle, e);
            break;
        case frame_part::size:
            size_window(handle, e);
            break;
        case frame_part::up_arrow:
            windows_.send(handle, message_code::arrowed, arrow_action::line_up);
            break;
        case frame_part::down_arrow:
            windows_.send(handle, message_code::arrowed, arrow_action::line_down);
            break;
        case frame_part::left_arrow:
            windows_.send(handle, message_code::arrowed, arrow_action::column_left);
            break;
        case frame_part::right_arrow:
            windows_.send(handle, message_code::arrowed, arrow_action::column_right);
            break;
        case frame_part::vertical_track: {
            ws_rect thumb =
                thumb_rect(f.vertical_track, true, w->sliders.v_size, w->sliders.v_position, windows_.metrics());
            // The press is known to be off the thumb, because hit_frame tested it with the same
            // slider values. Comparing with the thumb's first row is therefore enough to tell
            // above from below.
            windows_.send(handle, message_code::arrowed,
                          e.y < thumb.y ? arrow_action::page_up : arrow_action::page_down);
            break;
        }
        case frame_part::horizontal_track: {
            ws_rect thumb =
                thumb_rect(f.horizontal_track, false, w->sliders.h_size, w->sliders.h_position, windows_.metrics());
            windows_.send(handle, message_code::arrowed,
                          e.x < thumb.x ? arrow_action::page_left : arrow_action::page_right);
            break;
        }
        case frame_part::vertical_thumb:
            drag_thumb(handle, true, e);
            break;
        case frame_part::horizontal_thumb:
            drag_thumb(handle, false, e);
            break;
        case frame_part::info:
        case frame_part::border:
        case frame_part::work:
        case frame_part::none:
            break;
    }
    return true;
}

void input_router::move_window(int handle, const input_event& e) {
    const ws_rect start = windows_.record(handle)->current;
    const ws_rect screen = windows_.screen(), desk = windows_.desk_area();
    const frame_metrics& m = windows_.metrics();
    ws_rect end = fx_.follow_pointer(e.x, e.y, [&](int dx, int dy) {
        // Enough of the title bar stays on the screen to grab it again, and
        // none of it goes under the menu bar.
        int grip = 2 * m.box_w;
        // With a grip of 38, a window 300 wide on a screen 640 wide can go from x = -262 to x =
        // 602, so 38 columns stay visible at either side.
        int x = std::clamp(start.x + dx, grip - start.w, screen.right() - grip);
        int y = std::clamp(start.y + dy, desk.y, screen.bottom() - m.box_h);
        return ws_rect{x, y, start.w, start.h};
    });
    // A drag that ends where it began sends nothing.
    if (end != start) windows_.send(handle, message_code::moved, end.x, end.y, end.w, end.h);
}

void input_router::size_window(int handle, const input_event& e) {
    const window_record* w = windows_.record(handle);
    const ws_rect start = w->current, largest = w->largest;
    const int min_w = minimum_width(w->parts, windows_.metrics()), min_h = minimum_height(w->parts, windows_.metrics());
    ws_rect end = fx_.follow_pointer(e.x, e.y, [&](int dx, int dy) {
        // The top left corner stays put while the size changes. Should the largest size be below
        // the minimum, say 60 against 76, the inner std::max makes the range 76 to 76 and keeps
        // std::clamp's bounds in order.
        return ws_rect{start.x, start.y, std::clamp(start.w + dx, min_w, std::max(min_w, largest.w)),
                       std::clamp(start.h + dy, min_h, std::max(min_h, largest.h))};
    });
    if (end != start) windows_.send(handle, message_code::sized, end.x, end.y, end.w, end.h);
}

void input_router::drag_thumb(int handle, bool vertical, const input_event& e) {
    const window_record* w = windows_.record(handle);
    frame_layout f = windows_.layout(handle);
    const ws_rect track = vertical ? f.vertical_track : f.horizontal_track;
    const ws_rect start = vertical
                              ? thumb_rect(track, true, w->sliders.v_size, w->sliders.v_position, windows_.metrics())
                              : thumb_rect(track, false, w->sliders.h_size, w->sliders.h_position, windows_.metrics());
    ws_rect end = fx_.drag_along(track, start, vertical, e.x, e.y);
    if (end == start) return;
    // The offset is measured from the track's start, as thumb_rect measures it, so the position
    // sent leads back to this place within rounding. The slider record itself is left as it was.
    int position = thumb_position(track, end, vertical, vertical ? end.y - track.y : end.x - track.x);
    windows_.send(handle, vertical ? message_code::vertical_slid : message_code::horizontal_slid, position);
}

}  // namespace host::windows
