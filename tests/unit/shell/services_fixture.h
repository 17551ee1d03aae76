#pragma once
// The shell on a machine with the real window and graphics services behind
// interrupt 0xEF (headless presenter playing a script) and the real disk
// system on a temporary drive C:. Test bodies run as the shell program with
// its data segment, after registering and opening the workstation as
// start-up does.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>

#include "host/boot/boot.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/window_services/window_services.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "shell/shell_storage.h"
#include "tests/unit/platform/disk_fixture.h"

class services_fixture : public disk_fixture {
protected:
    std::unique_ptr<host::graphics_services> graphics;
    host::dump_registry dumps;
    std::unique_ptr<host::headless_presenter> display;
    std::unique_ptr<host::window_services> services;
    int window_service_calls = 0;

    void TearDown() override {
        services.reset();
        display.reset();
        graphics.reset();
        disk_fixture::TearDown();
    }

    // Installs the services under interrupt 0xEF with the given entry bytes;
    // the presenter plays `script`.
    void install_services(const std::string& entry_bytes = host::services_entry_bytes,
                          host::screen_mode mode = {640, 480, 16}, const std::string& script = "") {
        graphics = std::make_unique<host::graphics_services>(machine.memory, mode);
        display = std::make_unique<host::headless_presenter>(std::make_unique<std::istringstream>(script),
                                                             graphics->screen().frame(), dumps);
        display->give_up = [](const std::string& message) { throw std::runtime_error(message); };
        services = std::make_unique<host::window_services>(machine, graphics->screen(), *display, dumps);
        host::far_address entry = machine.interrupts.install_native(
            [this](host::registers& r) {
                ++window_service_calls;
                if (r.cx == 0x473)
                    graphics->handle_trap(r);
                else if (r.cx == 200)
                    services->handle_trap(r);
            },
            entry_bytes);
        machine.interrupts.set_vector(0xEF, entry);
    }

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
