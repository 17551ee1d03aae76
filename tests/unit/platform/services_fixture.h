#pragma once
// The real window and graphics services behind interrupt 0xEF on a test's
// machine, with the headless presenter playing a session script as the
// user's input. `with_services<Base>` adds them to a machine fixture
// (shell_fixture, or disk_fixture for a drive C: as well): the test builds
// them with `install_services`, loads the built KORVANE.RSC with
// `load_resources` when it needs the trees, then runs its body as the shell;
// `user` adds lines to the script while the body runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/boot/boot.h"
#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/window_services.h"
#include "platform/window_calls.h"

template <class Base>
class with_services : public Base {
protected:
    std::unique_ptr<host::graphics_services> graphics;
    host::dump_registry dumps;
    std::unique_ptr<host::headless_presenter> display;
    std::unique_ptr<host::window_services> services;
    // Traps through 0xEF so far, graphics and window services alike.
    int window_service_calls = 0;
    // Sees each window-services trap before the services answer it.
    std::function<void(host::registers&)> before_window_call;
    // The presenter's input, owned by the presenter.
    std::stringstream* script_input = nullptr;

    void TearDown() override {
        services.reset();
        display.reset();
        graphics.reset();
        Base::TearDown();
    }

    // Builds the services under interrupt 0xEF, the entry beginning with
    // `entry_bytes` (the signature the shell looks for by default); the
    // presenter plays `script`, and a script that ends while a dialog waits
    // fails the test with the presenter's message.
    void install_services(const std::string& entry_bytes = host::services_entry_bytes,
                          host::screen_mode mode = {640, 480, 16}, const std::string& script = "") {
        graphics = std::make_unique<host::graphics_services>(this->machine.memory, mode);
        auto input = std::make_unique<std::stringstream>(script);
        script_input = input.get();
        display = std::make_unique<host::headless_presenter>(std::move(input), graphics->screen().frame(), dumps);
        display->give_up = [](const std::string& message) { throw std::runtime_error(message); };
        services = std::make_unique<host::window_services>(this->machine, graphics->screen(), *display, dumps);
        host::far_address entry = this->machine.interrupts.install_native(
            [this](host::registers& r) {
                ++window_service_calls;
                if (r.cx == 0x473) {
                    graphics->handle_trap(r);
                } else if (r.cx == 200) {
                    if (before_window_call) before_window_call(r);
                    services->handle_trap(r);
                }
            },
            entry_bytes);
        this->machine.interrupts.set_vector(0xEF, entry);
    }

    // Lines the user will type or click from now on.
    void user(const std::string& lines) { *script_input << lines; }

    // The alerts shown since `record_alerts`, in order: "alert TEXT" for an
    // alert of the resource file, "error N" for the disk system's error N.
    std::vector<std::string> alerts;
    void record_alerts() {
        before_window_call = [this](host::registers& r) {
            auto& m = this->machine.memory;
            const host::far_address record = host::make_far(r.es, r.bx);
            const std::uint16_t opcode = m.read16(m.read32(record));
            if (opcode == ws_op::alert)
                alerts.push_back("alert " + m.read_string(m.read32(m.read32(record + 16)), 256));
            if (opcode == ws_op::error_alert)
                alerts.push_back("error " + std::to_string(m.read16(m.read32(record + 8))));
        };
    }

    // The built KORVANE.RSC with the 8x16 character cell.
    void load_resources() {
        ASSERT_EQ(services->resources().load(this->machine, host::built_resource_file(), {8, 16}), std::nullopt);
    }
};
