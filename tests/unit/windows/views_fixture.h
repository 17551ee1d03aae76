#pragma once
// The shell started as far as its windows need: drive C: on a fresh host
// folder, the real graphics and window services behind the trap with the
// built KORVANE.RSC, the screen metrics, the work areas, the screen tree and
// the directory pools. Every call the shell makes to the graphics services
// is counted by opcode, so a test can tell a screen copy from a redraw.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dirs/dirs.h"
#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/graphics_services/wire_decoder.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/window_services.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "shell/shell_storage.h"
#include "tests/unit/platform/disk_fixture.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

class views_fixture : public disk_fixture {
protected:
    std::unique_ptr<host::graphics_services> graphics;
    host::dump_registry dumps;
    std::unique_ptr<host::headless_presenter> display;
    std::unique_ptr<host::window_services> services;
    std::map<std::uint16_t, int> graphics_calls;   // by opcode

    void run(const std::function<void()>& body, host::screen_mode mode = {640, 480, 16}) {
        graphics = std::make_unique<host::graphics_services>(machine.memory, mode);
        host::workstation& screen = graphics->screen();
        display = std::make_unique<host::headless_presenter>(std::make_unique<std::istringstream>(""),
                                                             screen.frame(), dumps);
        display->give_up = [](const std::string& message) { throw std::runtime_error(message); };
        services = std::make_unique<host::window_services>(machine, screen, *display, dumps);
        std::int16_t cell_h = mode.height > 300 ? 16 : 8;
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, cell_h}), std::nullopt);
        const host::far_address entry = machine.interrupts.install_native([this](host::registers& r) {
            if (r.cx == 0x473) {
                auto& m = machine.memory;
                ++graphics_calls[m.read16(m.read32(host::make_far(r.ds, r.dx)))];
                graphics->handle_trap(r);
            } else if (r.cx == 200) {
                services->handle_trap(r);
            }
        });
        machine.interrupts.set_vector(0xEF, entry);
        run_on_c([&] {
            start_shell();
            body();
        });
    }

    // The start-up steps that windows rely on, in the shell's order.
    static void start_shell() {
        shell_storage& s = shell_data();
        ws_register();
        ws_screen screen;
        gs_open_workstation(ws_screen_info(screen));
        gs_setup_screen();
        ws_window_get_rect(0, 4, s.desk_work_area);
        ws_window_calc(1, 0xFFFF, s.desk_work_area, s.max_work_area);
        for (std::int16_t i = 0; i < resource_tree_count; ++i) s.resource_trees[i] = ws_resource_item(0, i);
        windows_init();
        directory_model_init();
        set_current_window(0, 0);
    }

    host::framebuffer& frame() { return graphics->screen().frame(); }

public:

    // A folder list of `count` files named F0.TXT, F1.TXT ... that no disk
    // read touches, for layouts that need no files.
    static folder_list* made_up_list(int count) {
        folder_list* list = folder_list_get('C', "", "*", "*", 0x10);
        dir_entry** tail = &list->entries;
        list->count = 0;
        list->total = 0;
        for (int i = 0; i < count; ++i) {
            dir_entry* e = dir_entry_take();
            *e = {};
            std::snprintf(e->name, sizeof e->name, "F%d.TXT", i);
            *tail = e;
            tail = &e->next;
            ++list->count;
        }
        *tail = nullptr;
        return list;
    }

    // Items in use under a root, in link order.
    static std::vector<std::int16_t> children_of(std::int16_t root) {
        std::vector<std::int16_t> out;
        for (std::int16_t c = screen_tree()[root].first_child; c > root; c = screen_tree()[c].next) out.push_back(c);
        return out;
    }
};
