#pragma once
// What the shell's start does before anything else on the screen, for test
// bodies and fuzz targets that run as the shell: register with the window
// services, open the screen workstation and set it up, read the desktop's
// work area.
#include "frame/frame_storage.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"

inline void open_shell_screen() {
    ws_register();
    ws_screen screen;
    gs_open_workstation(ws_screen_info(screen));
    gs_setup_screen();
    ws_window_get_rect(0, 4, desk_work_area());
}
