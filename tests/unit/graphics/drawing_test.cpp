/*
 * Runs the shell's drawing calls against the real graphics services and checks both ends: the
 * opcodes that cross the interrupt and the pixels or attributes that result. A test passes its
 * body to run_opened, which builds new services, hooks the vector, starts the shell and opens the
 * workstation before the body draws. The trap handler notes each graphics call before handing it
 * on, so gs_calls holds what was sent, and frame() shows what came of it. Both call lists belong
 * to the fixture and grow until cleared.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "host/graphics_services/wire_decoder.h"
#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "tests/unit/platform/shell_fixture.h"

namespace {

// The shell with the real graphics services behind interrupt 0xEF. The
// dispatcher records what arrives: graphics opcodes (with integer-in word 0)
// and the window-services opcodes with their first integer.
class drawing_fixture : public shell_fixture {
protected:
    std::unique_ptr<host::graphics_services> services;
    struct received {
        std::uint16_t opcode;
        // Read for each call, whether or not its opcode takes integers, so it means something only
        // where the opcode is known to use one.
        std::int16_t first;
    };
    std::vector<received> gs_calls, ws_calls;

    void start(host::screen_mode mode = {}) {
        services = std::make_unique<host::graphics_services>(machine.memory, mode);
        host::far_address entry = machine.interrupts.install_native([this](host::registers& r) {
            auto& m = machine.memory;
            // CX tells the two services apart. Graphics calls pass a block at DS:DX whose first
            // two far pointers lead to the opcode and the integers; window calls pass a record at
            // ES:BX with the integers' pointer at offset 8.
            if (r.cx == 0x473) {
                host::far_address block = host::make_far(r.ds, r.dx);
                gs_calls.push_back({m.read16(m.read32(block)), std::int16_t(m.read16(m.read32(block + 4)))});
                services->handle_trap(r);
            } else if (r.cx == 200) {
                host::far_address record = host::make_far(r.es, r.bx);
                ws_calls.push_back({m.read16(m.read32(record)), std::int16_t(m.read16(m.read32(record + 8)))});
            }
        });
        machine.interrupts.set_vector(0xEF, entry);
    }
    // Starts the shell, opens the workstation and derives the metrics, then runs body.
    void run_opened(const std::function<void()>& body, host::screen_mode mode = {}) {
        // The vector must be in place before the shell runs, since opening the workstation already
        // goes through it. Each call replaces the services, so a test that loops over modes gets a
        // fresh screen each time.
        start(mode);
        run_shell([&] {
            gs_open_workstation(1);
            gs_setup_screen();
            // Drops the calls of opening and measuring, so the body sees its own alone. ws_calls
            // is not cleared here.
            gs_calls.clear();
            body();
        });
    }
    // The reference holds until the next start(), which destroys these services.
    host::framebuffer& frame() { return services->screen().frame(); }
    std::vector<std::uint16_t> opcodes() const {
        std::vector<std::uint16_t> out;
        for (const received& c : gs_calls) out.push_back(c.opcode);
        return out;
    }
};

TEST_F(drawing_fixture, screen_metrics_in_every_mode) {
    struct row {
        host::screen_mode mode;
        std::int16_t planes, cell_h, small_h;
    };
    for (row r : {row{{640, 480, 16}, 4, 16, 8}, row{{640, 400, 2}, 1, 16, 8}, row{{640, 200, 2}, 1, 8, 8}}) {
        run_opened(
            [&] {
                const screen_metrics& m = metrics();
                EXPECT_EQ(m.width, r.mode.width);
                EXPECT_EQ(m.height, r.mode.height);
                EXPECT_EQ(m.planes, r.planes);
                EXPECT_EQ(m.cell_w, 8);
                EXPECT_EQ(m.cell_h, r.cell_h);
                EXPECT_EQ(m.small_cell_w, 8);
                EXPECT_EQ(m.small_cell_h, r.small_h);
                // A cell of 16 lines gives a box of 19, and one of 8 lines a box of 11. The desk
                // takes the rest, so on 480 lines it starts at 19 and is 461 high.
                EXPECT_EQ(m.box_h, r.cell_h + 3);
                // The box keeps its shape on screens of taller pixels.
                double pixel_ratio = double(gs_open_results().integer_out[4]) / gs_open_results().integer_out[3];
                // One pixel of tolerance, as the box width is a whole number and the ratio need
                // not be.
                EXPECT_NEAR(m.box_w, m.box_h * pixel_ratio, 1.0);
                EXPECT_EQ(m.desk_rect.y, m.box_h);
                EXPECT_EQ(m.desk_rect.h, m.height - m.box_h);
                EXPECT_EQ(m.clip.w, m.width);
                EXPECT_EQ(gs_text_array_address(), far_address_of(gs_lists().integer_in));
            },
            r.mode);
    }
}

TEST_F(drawing_fixture, settings_are_sent_only_when_they_change) {
    run_opened([&] {
        // The text array is the integer-in array itself, so a character already put there must
        // survive the setting calls, which pass integers of their own.
        gs_lists().integer_in[0] = 'K';
        // Nothing was sent yet: colour 0 and mode 0 are what is remembered.
        gs_set_mode_color(1, 0, 0);
        gs_set_mode_color(0, 0, 0);
        gs_set_fill(0, 0);
        EXPECT_TRUE(gs_calls.empty());
        gs_set_mode_color(1, 3, 1);
        gs_set_mode_color(1, 3, 1);
        gs_set_mode_color(0, 3, 1);
        gs_set_fill(2, 4);
        gs_set_fill(2, 4);
        // The first call sends mode and text colour (32, 22) and its repeat nothing. The third
        // sends the line colour alone (17), as the mode is shared with text and is already 3. The
        // fill sends two opcodes once (23, 24).
        EXPECT_EQ(opcodes(), (std::vector<std::uint16_t>{32, 22, 17, 23, 24}));
        EXPECT_EQ(gs_lists().integer_in[0], 'K');
        EXPECT_EQ(services->screen().attributes().write_mode, 3);
        EXPECT_EQ(services->screen().attributes().fill_style, 4);
    });
}

TEST_F(drawing_fixture, drag_outline_twice_in_exclusive_or_restores_the_screen) {
    run_opened([&] {
        host::framebuffer& fb = frame();
        // 31 is one less than twice 16, so the values run 0, 15, 14 and so on down: neighbours
        // differ and every colour lies under the outline.
        for (std::size_t i = 0; i < fb.pixels.size(); ++i) fb.pixels[i] = std::uint8_t(i * 31 % 16);
        std::vector<std::uint8_t> before = fb.pixels;
        // Nine points as x, y pairs, the last equal to the first to close the shape. They are
        // offsets from the position passed with them, so -8 lands at x 93.
        const std::int16_t icon[] = {0, 0, 31, 0, 31, 23, 40, 23, 40, 31, -8, 31, -8, 23, 0, 23, 0, 0};
        gs_clip_rect(metrics().screen_rect);
        gs_set_mode_color(0, 3, 1);
        gs_drag_outline(101, 57, 9, icon);
        EXPECT_NE(fb.pixels, before);
        gs_drag_outline(101, 57, 9, icon);
        EXPECT_EQ(fb.pixels, before);
        EXPECT_EQ(services->screen().attributes().line_pattern, 0xFFFF);
    });
}

// Dotted lines join into one checkerboard whatever the parity of their start.
TEST_F(drawing_fixture, dotted_outline_patterns_follow_the_start_point_parity) {
    run_opened([&] {
        struct row {
            std::int16_t x0, y0, x1, y1;
            std::uint16_t pattern;
        };
        // For a sloping or level line the parity is that of its left end, whichever point comes
        // first: 20,10 to 10,15 counts 10 + 15 = 25, odd, and gets 0xAAAA although its first point
        // adds up to 30.
        const row rows[] = {
            {10, 10, 10, 20, 0x5555}, {11, 10, 11, 20, 0xAAAA}, {10, 11, 10, 20, 0xAAAA}, {11, 11, 11, 20, 0x5555},
            {10, 10, 20, 10, 0x5555}, {20, 11, 10, 11, 0xAAAA}, {10, 10, 20, 15, 0x5555}, {20, 10, 10, 15, 0xAAAA},
        };
        for (const row& r : rows) {
            gs_calls.clear();
            const std::int16_t points[] = {r.x0, r.y0, r.x1, r.y1};
            gs_drag_outline(0, 0, 2, points);
            // Pattern set, line drawn, pattern set back to solid, so that later lines do not come
            // out dotted.
            ASSERT_EQ(opcodes(), (std::vector<std::uint16_t>{113, 6, 113}));
            EXPECT_EQ(std::uint16_t(gs_calls[0].first), r.pattern)
                << r.x0 << "," << r.y0 << " to " << r.x1 << "," << r.y1;
            EXPECT_EQ(std::uint16_t(gs_calls[2].first), 0xFFFF);
        }
        // On the screen: a vertical dotted segment inks exactly the pixels of odd x + y.
        gs_set_mode_color(0, 2, 1);
        // Column 30 starts at 30 + 40 = 70, even, so 0x5555 with its top bit clear leaves the
        // first pixel blank. Column 31 starts odd and inks it, and the two interlock.
        for (std::int16_t x0 : {30, 31}) {
            const std::int16_t line[] = {x0, 40, x0, 50};
            gs_drag_outline(0, 0, 2, line);
            for (int y = 40; y <= 50; ++y) EXPECT_EQ(frame().at(x0, y), (x0 + y) % 2 ? 1 : 0) << x0 << "," << y;
        }
    });
}

TEST_F(drawing_fixture, clip_of_zero_width_or_height_turns_clipping_off) {
    run_opened([&] {
        rect small{100, 100, 10, 10};
        gs_clip_rect(small);
        gs_fill_box(1, 1, 1, 0, 0, 640, 480);
        EXPECT_EQ(frame().at(0, 0), 0);
        EXPECT_EQ(frame().at(105, 105), 1);
        for (rect off : {rect{50, 50, 0, 10}, rect{50, 50, 10, 0}}) {
            // Without this the ink of the fill before would satisfy the checks below even if
            // clipping were still on.
            std::fill(frame().pixels.begin(), frame().pixels.end(), 0);
            EXPECT_EQ(gs_clip_rect(off), 1);
            gs_fill_box(1, 1, 1, 0, 0, 640, 480);
            EXPECT_EQ(frame().at(0, 0), 1);
            EXPECT_EQ(frame().at(639, 479), 1);
            rect got;
            gs_get_clip_rect(got);
            // The empty rectangle is handed back as it was given, not widened to the screen.
            EXPECT_EQ(rect_equal(got, off), 1);
        }
    });
}

TEST_F(drawing_fixture, text_in_the_normal_font_has_its_top_at_y) {
    for (host::screen_mode mode : {host::screen_mode{640, 480, 16}, host::screen_mode{640, 200, 2}}) {
        run_opened(
            [&] {
                gs_set_mode_color(1, 2, 1);
                gs_select_text_height(metrics().small_cell_h);  // the normal height must come back for font 3
                gs_text_array()[0] = 0xDB;                      // a full block
                gs_draw_text(3, 40, 20, 1);
                int cell_h = metrics().cell_h;
                // Column 44 lies inside the cell, which spans 40 to 47. Rows 20 to 35 are inked
                // with the 16-line cell and 20 to 27 with the 8-line one. Only the first mode
                // tells the normal height from the small one, both being 8 in the second.
                for (int y = 10; y < 50; ++y) EXPECT_EQ(frame().at(44, y), (y >= 20 && y < 20 + cell_h) ? 1 : 0) << y;
            },
            mode);
    }
}

TEST_F(drawing_fixture, screen_copy_hides_the_pointer_and_moves_pixels) {
    run_opened([&] {
        frame().at(10, 30) = 5;
        // Opening the shell may have left window calls here, and the count below must cover the
        // copy alone.
        ws_calls.clear();
        gs_screen_copy(3, 0, 20, 0, 40, 100, 20);
        EXPECT_EQ(frame().at(10, 50), 5);
        ASSERT_EQ(ws_calls.size(), 2u);
        EXPECT_EQ(ws_calls[0].opcode, 78);
        EXPECT_EQ(ws_calls[0].first, 256);
        EXPECT_EQ(ws_calls[1].first, 257);
    });
}

// An icon as loading does it: a standard bitmap converted where it lies,
// then drawn in two colours.
TEST_F(drawing_fixture, converted_image_draws_the_standard_bitmap) {
    run_opened([&] {
        const std::uint16_t words[] = {0x8001, 0x7FFE, 0x0000, 0xFFFF};  // 32 pixels x 2 lines
        far_address image = far_from_segment(0x6000);
        for (int i = 0; i < 4; ++i) far_write_word(image + 2 * i, words[i]);
        gs_convert_image(image, 4, image, 4, 2);
        gs_copy_area(image, 0, 0, 4, 0, 200, 100, 0, 32, 2, 1, 1, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 32; ++x) {
                bool set = words[2 * y + x / 16] & (0x8000 >> (x % 16));
                EXPECT_EQ(frame().at(200 + x, 100 + y), set ? 1 : 0) << x << "," << y;
            }
    });
}

TEST_F(drawing_fixture, sound_setting_through_escape_62) {
    run_opened([&] {
        // Escape 62 with -1 asks for the setting and changes nothing; 1 silences the tones of
        // escape 61 and 0 lets them sound. The final count of one shows that the silenced tone was
        // dropped, not held back for later.
        EXPECT_EQ(gs_escape(62, 1, -1), 0);
        gs_escape(62, 1, 1);
        gs_escape(61, 2, 440, 9);
        EXPECT_TRUE(services->screen().tones_played().empty());
        EXPECT_EQ(gs_escape(62, 1, -1), 1);
        gs_escape(62, 1, 0);
        gs_escape(61, 2, 440, 9);
        EXPECT_EQ(services->screen().tones_played().size(), 1u);
    });
}

}  // namespace
