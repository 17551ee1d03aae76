#pragma once
// The shell started as far as its windows need: drive C: on a fresh host
// folder, the real graphics and window services behind the trap with the
// built KORVANE.RSC, the screen metrics, the work areas, the resource trees,
// the screen tree and the directory pools. Every call the shell makes to the graphics services
// is counted by opcode, so a test can tell a screen copy from a redraw.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dirs/dirs.h"
#include "host/window_services/resource_files.h"
#include "tests/unit/shell/services_fixture.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

class views_fixture : public services_fixture {
protected:
    std::map<std::uint16_t, int> graphics_calls;  // by opcode

    void run(const std::function<void()>& body, host::screen_mode mode = {640, 480, 16}) {
        install_services(host::services_entry_bytes, mode);
        std::int16_t cell_h = mode.height > 300 ? 16 : 8;
        ASSERT_EQ(services->resources().load(machine, host::built_resource_file(), {8, cell_h}), std::nullopt);
        // Count the graphics calls on their way to the services.
        const host::far_address services_entry = machine.interrupts.vector(0xEF);
        const host::far_address entry = machine.interrupts.install_native([this, services_entry](host::registers& r) {
            if (r.cx == 0x473) {
                auto& m = machine.memory;
                ++graphics_calls[m.read16(m.read32(host::make_far(r.ds, r.dx)))];
            }
            machine.interrupts.call(services_entry, r);
        });
        machine.interrupts.set_vector(0xEF, entry);
        run_started([&] {
            start_windows();
            body();
        });
    }

    // The rest of start-up that windows rely on, in the shell's order.
    static void start_windows() {
        frame_storage& s = frame_data();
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
            std::snprintf(e->name, sizeof e->name, "F%d.TXT", i % 10000000);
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
