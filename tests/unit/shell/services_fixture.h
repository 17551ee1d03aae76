#pragma once
// The shell on a machine with the real window and graphics services behind
// interrupt 0xEF (headless presenter playing a script) and the real disk
// system on a temporary drive C:. Test bodies run as the shell program with
// its data segment, after registering and opening the workstation as
// start-up does.
#include <gtest/gtest.h>

#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "shell/shell_storage.h"
#include "tests/unit/platform/disk_fixture.h"
#include "tests/unit/platform/services_fixture.h"

class services_fixture : public with_services<disk_fixture> {
protected:
    // Runs the body as the registered shell with the screen open and the
    // desktop's work areas read, as start-up has them before the resources.
    void run_started(const std::function<void()>& body) {
        if (!services) install_services();
        run_on_c([&] {
            ws_register();
            ws_screen screen;
            gs_open_workstation(ws_screen_info(screen));
            gs_setup_screen();
            shell_storage& s = shell_data();
            ws_window_get_rect(0, 4, s.desk_work_area);
            ws_window_calc(1, 0xFFFF, s.desk_work_area, s.max_work_area);
            body();
            ws_unregister();
        });
    }
};
