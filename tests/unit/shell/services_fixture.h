#pragma once
// The shell on a machine with the real window and graphics services behind
// interrupt 0xEF (headless presenter playing a script) and the real disk
// system on a temporary drive C:. Test bodies run as the shell program with
// its data segment, after registering and opening the workstation as
// start-up does.
#include <gtest/gtest.h>

#include "frame/frame_storage.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "tests/support/shell_screen.h"
#include "tests/unit/platform/disk_fixture.h"
#include "tests/unit/platform/services_fixture.h"

class services_fixture : public with_services<disk_fixture> {
protected:
    // Makes the presenter take the script's next line now: a poll of the
    // pointer that finds nothing new takes it, and its events wait in the
    // services' queue for the shell's next wait.
    static void take_next_script_line() {
        ws_mouse mouse;
        for (int i = 0; i < 1001; ++i) ws_pointer_state(mouse);
    }
    // A message of 8 words to the shell itself, through a buffer of the
    // data segment, so that the next wait finds it beside queued input.
    static void send_to_self(std::int16_t code, std::int16_t w3, std::int16_t w4, std::int16_t w5 = 0,
                             std::int16_t w6 = 0, std::int16_t w7 = 0) {
        std::int16_t* m = reinterpret_cast<std::int16_t*>(frame_data().alert_format);
        const std::int16_t words[8] = {code, ws_lists().application_id, 0, w3, w4, w5, w6, w7};
        std::copy(std::begin(words), std::end(words), m);
        ws_send_message(ws_lists().application_id, 16, far_address_of(m));
    }

    // Runs the body as the registered shell with the screen open and the
    // desktop's work areas read, as start-up has them before the resources.
    void run_started(const std::function<void()>& body) {
        if (!services) install_services();
        run_on_c([&] {
            open_shell_screen();
            frame_storage& s = frame_data();
            ws_window_calc(1, 0xFFFF, s.desk_work_area, s.max_work_area);
            body();
            ws_unregister();
        });
    }
};
