#pragma once
// Where a press of the left button goes: the services look first, and only
// what they leave reaches the program. Menus and dialogs are other parts of
// the services; they hand in their steps as functions that return true when
// they took the press.
#include <functional>

#include "host/display/presenter.h"
#include "host/window_services/effects.h"
#include "host/window_services/frames.h"
#include "host/window_services/window_manager.h"

namespace host::windows {

struct press_takers {
    std::function<bool(const input_event&)> open_menu;     // a menu box is showing
    std::function<bool(const input_event&)> menu_bar;      // the press is on the bar
    std::function<bool(const input_event&)> modal_dialog;  // a dialog or alert waits
};

class input_router {
public:
    input_router(window_manager& windows, effects& fx);

    press_takers takers;

    // True when the services took the press; false when it is the program's.
    bool route_press(const input_event& e);

private:
    bool press_on_frame(int handle, frame_part part, const input_event& e);
    void move_window(int handle, const input_event& e);
    void size_window(int handle, const input_event& e);
    void drag_thumb(int handle, bool vertical, const input_event& e);

    window_manager& windows_;
    effects& fx_;
};

}  // namespace host::windows
