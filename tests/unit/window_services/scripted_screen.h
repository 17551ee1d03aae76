#pragma once
// A screen of the window services' tests: machine, workstation and an event
// queue fed by a session script through the headless presenter. `script`
// starts afresh with new input; the presenter gives up by throwing.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/display/headless_presenter.h"
#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/window_services/events.h"
#include "host/window_services/objects.h"

namespace host {

class scripted_screen : public ::testing::Test {
protected:
    static constexpr far_address tree = make_far(0x3000, 0);
    static constexpr far_address data = make_far(0x3100, 0);
    machine m;
    workstation ws{m.memory, {640, 480, 16}};
    dump_registry dumps;
    std::unique_ptr<headless_presenter> display;
    std::unique_ptr<event_queue> events;
    object_painter painter{m.memory, ws, m.interrupts, 0};

    void start_script(const std::string& text) {
        display = std::make_unique<headless_presenter>(std::make_unique<std::istringstream>(text), ws.frame(), dumps);
        display->give_up = [](const std::string& message) { throw std::runtime_error(message); };
        events = std::make_unique<event_queue>(*display);
    }
    std::uint16_t state(int n) { return objects::object_word(m.memory, tree, n, objects::field::state); }
    // The middle of object n of the tree on the screen, as a script writes it.
    std::string centre(int n) {
        windows::ws_rect r = objects::screen_rect_of(m.memory, tree, n);
        return std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
    }
};

}  // namespace host
