/*
 * Exercises the graphics services through their trap interface: a test fills lists in real memory
 * with an opcode, counts and arguments, raises the trap, and reads the answers from the output
 * lists or from the pixels drawn. The fixture owns both memory and services, so settings and list
 * contents outlive a trap. Tests rely on this when they set a control word once and trap several
 * times. Arguments must therefore be in place before the trap, and answers read before a later one
 * overwrites them.
 */
#include <gtest/gtest.h>

#include "host/graphics_services/wire_decoder.h"

namespace host {
namespace {

// A parameter block laid out by hand in real memory, as a caller of the
// services would lay it out.
struct wire_fixture {
    // Must stay above services: members are built in declaration order, and the services are
    // constructed with this memory.
    real_memory memory;
    graphics_services services;
    static constexpr std::uint16_t segment = 0x3000;
    // Lists sit far enough apart for their contents: control has 0x100 bytes, or 128 words, before
    // integer_in begins. The descriptors of the raster test start at 0x800, after point_out.
    static constexpr std::uint16_t block = 0x0000, control = 0x0100, integer_in = 0x0200, point_in = 0x0400,
                                   integer_out = 0x0600, point_out = 0x0700;

    explicit wire_fixture(screen_mode mode) : services(memory, mode) {
        std::uint16_t lists[] = {control, integer_in, point_in, integer_out, point_out};
        // The block is a table of five far pointers, four bytes each, in the fixed order of
        // lists[]; point_in is entry 2, so its pointer lies at 3000:0008.
        for (int i = 0; i < 5; ++i)
            memory.write32(make_far(segment, std::uint16_t(block + 4 * i)), make_far(segment, lists[i]));
    }
    void set(std::uint16_t list, int word, int value) {
        // Negative values keep their low 16 bits: -1 is stored as 0xFFFF, and get turns it back
        // into -1 through the signed cast.
        memory.write16(make_far(segment, std::uint16_t(list + 2 * word)), std::uint16_t(value));
    }
    std::int16_t get(std::uint16_t list, int word) const {
        return std::int16_t(memory.read16(make_far(segment, std::uint16_t(list + 2 * word))));
    }
    // Writes only control words 0, 1 and 3. Words 5 to 10, where an opcode uses them, must be set
    // beforehand and keep their values. The points argument counts x, y pairs, not words.
    void trap(int opcode, int points, int integers) {
        set(control, 0, opcode);
        set(control, 1, points);
        set(control, 3, integers);
        registers r;
        r.cx = 0x473;
        r.ds = segment;
        r.dx = block;
        services.handle_trap(r);
    }
};

TEST(wire, open_answers_in_every_screen_mode) {
    struct row {
        screen_mode mode;
        int small_height, normal_height;
    };
    for (row r : {row{{640, 480, 16}, 8, 16}, row{{640, 400, 2}, 8, 16}, row{{640, 200, 2}, 8, 8}}) {
        wire_fixture w(r.mode);
        for (int i = 0; i < 10; ++i) w.set(w.integer_in, i, 1);
        w.set(w.integer_in, 10, 2);
        w.set(w.control, 6, 7);  // the screen's handle from the window services
        w.trap(100, 0, 11);
        EXPECT_EQ(w.get(w.integer_out, 0), r.mode.width - 1);
        EXPECT_EQ(w.get(w.integer_out, 1), r.mode.height - 1);
        EXPECT_EQ(w.get(w.integer_out, 13), r.mode.colours);
        // The pixel sizes describe a 4:3 picture.
        int pw = w.get(w.integer_out, 3), ph = w.get(w.integer_out, 4);
        // At 640 x 480 equal pixel width and height give 640 / 480 = 4 / 3; at 640 x 200 the width
        // must be about 0.417 of the height.
        EXPECT_NEAR(double(pw) * r.mode.width / (double(ph) * r.mode.height), 4.0 / 3.0, 0.01);
        EXPECT_EQ(w.get(w.point_out, 1), r.small_height);
        EXPECT_EQ(w.get(w.point_out, 3), r.normal_height);
        EXPECT_EQ(w.get(w.control, 6), graphics_services::workstation_handle);
        // Lengths of the answer: 45 integers and 6 points, which are 12 words of point_out.
        EXPECT_EQ(w.get(w.control, 4), 45);
        EXPECT_EQ(w.get(w.control, 2), 6);
        EXPECT_TRUE(w.services.open());
    }
}

TEST(wire, text_height_answers_the_cell_and_settings_answer_what_they_took) {
    wire_fixture w({640, 480, 16});
    w.set(w.point_in, 0, 0);
    w.set(w.point_in, 1, 9);
    w.trap(12, 1, 0);
    EXPECT_EQ(w.get(w.point_out, 0), 8);
    EXPECT_EQ(w.get(w.point_out, 1), 8);
    EXPECT_EQ(w.get(w.point_out, 2), 8);
    EXPECT_EQ(w.get(w.point_out, 3), 8);
    struct row {
        int opcode, asked, taken;
    };
    // The answer is the value that took effect. Each opcode gets one request that is kept and one
    // that is replaced, for example 9 for opcode 32, which falls back to 1.
    for (row r : {row{32, 3, 3}, row{32, 9, 1}, row{15, 7, 7}, row{15, 0, 1}, row{23, 2, 2}, row{23, 5, 0}}) {
        w.set(w.integer_in, 0, r.asked);
        w.trap(r.opcode, 0, 1);
        EXPECT_EQ(w.get(w.integer_out, 0), r.taken) << "opcode " << r.opcode << " asked " << r.asked;
    }
    w.set(w.point_in, 0, 4);
    w.trap(16, 1, 0);
    EXPECT_EQ(w.get(w.point_out, 0), 3);  // widths are odd
}

TEST(wire, polyline_text_and_fill_draw_from_the_lists) {
    wire_fixture w({640, 480, 16});
    framebuffer& fb = w.services.screen().frame();
    int xy[] = {10, 10, 20, 10, 20, 15};
    for (int i = 0; i < 6; ++i) w.set(w.point_in, i, xy[i]);
    w.trap(6, 3, 0);
    EXPECT_EQ(fb.at(15, 10), 1);
    EXPECT_EQ(fb.at(20, 13), 1);
    EXPECT_EQ(fb.at(15, 13), 0);

    w.set(w.point_in, 0, 100);
    w.set(w.point_in, 1, 100);
    w.set(w.integer_in, 0, 0xDB);
    w.set(w.integer_in, 1, 0xDB);
    w.trap(8, 1, 2);
    // The two cells of 8 x 16 pixels cover columns 100 to 115 and rows 84 to 99; the reference row
    // 100 itself stays empty.
    EXPECT_EQ(fb.at(100, 84), 1);
    EXPECT_EQ(fb.at(115, 99), 1);
    EXPECT_EQ(fb.at(116, 99), 0);
    EXPECT_EQ(fb.at(100, 100), 0);

    int corners[] = {200, 300, 210, 305};
    for (int i = 0; i < 4; ++i) w.set(w.point_in, i, corners[i]);
    w.trap(114, 2, 0);
    EXPECT_EQ(fb.at(200, 300), 1);
    EXPECT_EQ(fb.at(210, 305), 1);
    EXPECT_EQ(fb.at(211, 305), 0);
}

TEST(wire, raster_copy_reads_both_descriptors) {
    wire_fixture w({640, 480, 16});
    framebuffer& fb = w.services.screen().frame();
    // Colour 9 is binary 1001, so it survives the round trip only if planes are neither lost nor
    // swapped.
    fb.at(3, 4) = 9;
    // Screen descriptor at 0x800, memory descriptor at 0x820 for a 16 x 8 four-plane raster at 3000:1000.
    auto descriptor = [&](std::uint16_t at, far_address address, int width, int height, int words, int planes) {
        w.memory.write32(make_far(w.segment, at), address);
        int rest[] = {width, height, words, 0, planes, 0, 0, 0};
        for (int i = 0; i < 8; ++i)
            w.memory.write16(make_far(w.segment, std::uint16_t(at + 4 + 2 * i)), std::uint16_t(rest[i]));
    };
    descriptor(0x800, 0, 640, 480, 40, 4);
    descriptor(0x820, make_far(w.segment, 0x1000), 16, 8, 1, 4);
    auto copy = [&](std::uint16_t from, std::uint16_t to, int mode) {
        w.set(w.control, 7, from);
        w.set(w.control, 8, w.segment);
        w.set(w.control, 9, to);
        w.set(w.control, 10, w.segment);
        int points[] = {0, 0, 15, 7, 0, 0, 15, 7};
        for (int i = 0; i < 8; ++i) w.set(w.point_in, i, points[i]);
        w.set(w.integer_in, 0, mode);
        w.trap(109, 4, 1);
    };
    copy(0x800, 0x820, 3);
    // Cleared so that the 9 found at the end can only have come from the memory raster.
    fb.at(3, 4) = 0;
    copy(0x820, 0x800, 3);
    EXPECT_EQ(fb.at(3, 4), 9);
}

TEST(wire, escapes_set_and_read_the_sound_and_queue_tones) {
    wire_fixture w({640, 480, 16});
    struct row {
        int value, answer;
    };
    w.set(w.control, 5, 62);
    // The order matters: -1 only asks, so it must answer what the row before left. The last row
    // leaves 0, the state in which the tone below is played.
    for (row r : {row{-1, 0}, row{1, 1}, row{-1, 1}, row{0, 0}}) {
        w.set(w.integer_in, 0, r.value);
        w.trap(5, 0, 1);
        EXPECT_EQ(w.get(w.integer_out, 0), r.answer) << r.value;
    }
    w.set(w.control, 5, 61);
    w.set(w.integer_in, 0, 523);
    w.set(w.integer_in, 1, 4);
    w.trap(5, 0, 2);
    ASSERT_EQ(w.services.screen().tones_played().size(), 1u);
    EXPECT_EQ(w.services.screen().tones_played()[0], (std::pair<unsigned, unsigned>{523, 4}));
}

}  // namespace
}  // namespace host
