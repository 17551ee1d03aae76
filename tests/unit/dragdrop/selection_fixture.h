#pragma once
// The shell's selection against the real window services behind the trap,
// on the real screen tree, with input from a session script. Desktop icons
// share one icon record whose mask is a known shape:
//
//   image 32 x 24 at (20, 0) in a 72 x 34 cell, label box (0, 24, 72, 10);
//   mask pixels set for x 8..23, y 4..19, clear everywhere else.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/config_storage.h"
#include "config/desktop_icons.h"
#include "dirs/dirs_storage.h"
#include "frame/frame_storage.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/window_calls.h"
#include "tests/support/shell_screen.h"
#include "tests/unit/platform/services_fixture.h"
#include "tests/unit/platform/shell_fixture.h"
#include "windows/screen_tree.h"

class selection_fixture : public with_services<shell_fixture> {
protected:
    static constexpr std::int16_t cell_w = 72, cell_h = 34;
    static constexpr std::int16_t image_x = 20, image_w = 32, image_h = 24;
    static constexpr std::int16_t mask_left = 8, mask_right = 24, mask_top = 4, mask_bottom = 20;

    // Window-services opcodes in the order they arrived.
    std::vector<std::uint16_t> ws_opcodes;

    // The services with `script` as the user's input; the shell registers,
    // opens the screen and builds the tree, then runs body.
    void run(const std::string& script, const std::function<void()>& body) {
        install_services({}, {640, 480, 16}, script);
        before_window_call = [this](host::registers& r) {
            auto& m = machine.memory;
            ws_opcodes.push_back(m.read16(m.read32(host::make_far(r.es, r.bx))));
        };
        load_resources();
        if (HasFatalFailure()) return;
        const host::far_address mask = make_mask();
        run_shell([&] {
            start_screen(mask);
            ws_opcodes.clear();
            body();
        });
    }

    std::int16_t add_icon(std::int16_t x, std::int16_t y) {
        std::int16_t n = item_alloc(desktop_object, x, y, cell_w, cell_h);
        EXPECT_NE(n, 0);
        tree_object& o = screen_tree()[n];
        o.type = object_types::icon;
        o.flags = 0;
        o.state = 0;
        object_icons()[n] = 0;
        icon_of_object()[n] = icon_table()[0];
        o.spec = far_address_of(&icon_of_object()[n]);
        return n;
    }

    std::set<std::int16_t> selected_children(std::int16_t parent) {
        std::set<std::int16_t> out;
        for (std::int16_t s = next_selected(screen_tree(), parent, 0); s; s = next_selected(screen_tree(), parent, s))
            out.insert(s);
        return out;
    }
    int count_of(std::uint16_t opcode) const {
        int n = 0;
        for (std::uint16_t o : ws_opcodes) n += o == opcode;
        return n;
    }

private:
    // The mask in machine memory, rows of two words, low byte first.
    host::far_address make_mask() {
        host::far_address at = machine.services_allocate(image_w / 8 * image_h + 8);
        for (int y = 0; y < image_h; ++y) {
            std::uint32_t row = 0;  // bit 31 the leftmost pixel
            if (y >= mask_top && y < mask_bottom)
                for (int x = mask_left; x < mask_right; ++x) row |= 1u << (31 - x);
            machine.memory.write16(at + std::uint32_t(4 * y), std::uint16_t(row >> 16));
            machine.memory.write16(at + std::uint32_t(4 * y + 2), std::uint16_t(row));
        }
        const char label[] = "DISK";
        for (unsigned i = 0; i < sizeof label; ++i)
            machine.memory.write8(at + label_offset + i, std::uint8_t(label[i]));
        return at;
    }
    static constexpr std::uint32_t label_offset = image_w / 8 * image_h;

    void start_screen(host::far_address mask) {
        open_shell_screen();
        tree_init();
        root_reset(desktop_object, 0, 0, metrics().width, metrics().height);
        ws_window_set_address(0, 14, screen_tree_address(), desktop_object, 0);
        current_window() = 0;
        current_root() = desktop_object;
        dirs_data().view_mode = 0;

        icon_descriptor d{};
        d.mask = d.image = mask;
        d.label = mask + label_offset;
        d.icon_x = image_x;
        d.icon_w = image_w;
        d.icon_h = image_h;
        d.label_y = image_h;
        d.label_w = cell_w;
        d.label_h = cell_h - image_h;
        icon_table()[0] = d;
        // The desktop grid and the drag outlines come from that icon.
        desktop_grid_setup();
    }
};
