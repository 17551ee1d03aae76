// The call record of interrupt EFh, CX = 200: the services' table against
// the shell's binding, and a record decoded exactly as its counts say.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

#include "host/display/headless_presenter.h"
#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/window_services.h"
#include "platform/window_calls.h"

namespace host {
namespace {

TEST(call_record, both_sides_agree_on_every_opcode_and_its_counts) {
    std::set<int> seen;
    for (unsigned i = 0; i < ws_opcode_count; ++i) {
        const ws_opcode& shell = ws_opcode_table[i];
        const window_services::operation* ours = window_services::operation_of(shell.opcode);
        ASSERT_NE(ours, nullptr) << "opcode " << shell.opcode;
        EXPECT_EQ(ours->integers_in, shell.integers_in) << "opcode " << shell.opcode;
        EXPECT_EQ(ours->integers_out, shell.integers_out) << "opcode " << shell.opcode;
        EXPECT_EQ(ours->addresses_in, shell.addresses_in) << "opcode " << shell.opcode;
        seen.insert(shell.opcode);
    }
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (window_services::operation_of(std::uint16_t(opcode))) {
            EXPECT_TRUE(seen.count(opcode)) << "opcode " << opcode << " unknown to the shell";
        }
    }
}

// A record in real memory, its lists behind it.
struct record_fixture : ::testing::Test {
    machine m;
    workstation ws{m.memory, {640, 480, 16}};
    dump_registry dumps;
    headless_presenter display{std::make_unique<std::istringstream>(""), ws.frame(), dumps};
    window_services services{m, ws, display, dumps};
    static constexpr far_address record = make_far(0x2000, 0);
    static constexpr far_address control = make_far(0x2000, 0x20), global = make_far(0x2000, 0x40),
                                 in = make_far(0x2000, 0x80), out = make_far(0x2000, 0xC0),
                                 address_in = make_far(0x2000, 0xE0), address_out = make_far(0x2000, 0xF0);

    record_fixture() {
        const far_address lists[6] = {control, global, in, out, address_in, address_out};
        for (int i = 0; i < 6; ++i) m.memory.write32(record + 4 * std::uint32_t(i), lists[i]);
    }
    bool call(std::uint16_t opcode, std::initializer_list<int> words) {
        m.memory.write16(control, opcode);
        std::uint32_t i = 0;
        for (int w : words) m.memory.write16(in + 2 * i++, std::uint16_t(w));
        for (std::uint32_t k = 0; k < 7; ++k) m.memory.write16(out + 2 * k, 0xEEEE);
        return services.perform(record);
    }
    int result(int i) { return std::int16_t(m.memory.read16(out + 2 * std::uint32_t(i))); }
};

TEST_F(record_fixture, results_follow_in_the_listed_order_and_nothing_beyond_the_counts_is_touched) {
    // 108: kind 1, all parts, an outline → 1 and the work area. Words after
    // the six of the count are garbage the services must not read.
    ASSERT_TRUE(call(108, {1, 0xFFFF, 100, 100, 300, 200, 0x7777, 0x7777}));
    ws_rect work;
    ASSERT_TRUE(services.window_manager().calc(1, 0xFFFF, {100, 100, 300, 200}, work));
    EXPECT_EQ(result(0), 1);
    EXPECT_EQ((ws_rect{result(1), result(2), result(3), result(4)}), work);
    EXPECT_EQ(m.memory.read16(out + 10), 0xEEEE) << "integer-out word 5 is beyond 108's count";

    // 26: speed 4 set, then read back with mode 0.
    ASSERT_TRUE(call(26, {4, 1}));
    EXPECT_EQ(result(0), 4);
    ASSERT_TRUE(call(26, {0, 0}));
    EXPECT_EQ(result(0), 4);
    EXPECT_EQ(m.memory.read16(out + 2), 0xEEEE);
}

// 25's mouse rectangles: flag 0 off (even with its bit in the mask), 1 wait
// for the pointer to be inside, 2 outside. The pointer starts at (0, 0).
TEST_F(record_fixture, mouse_rectangle_flags_are_off_enter_and_leave) {
    constexpr int rect1 = 4, timer = 32;
    struct flag_case {
        int flag, x, y;
        int events;
    } cases[] = {
        {0, 0, 0, timer},    // off: only the timer comes
        {1, 0, 0, rect1},    // the pointer is inside already
        {1, 50, 50, timer},  // it never enters
        {2, 50, 50, rect1},  // it is outside already
        {2, 0, 0, timer},    // it never leaves
    };
    for (const flag_case& c : cases) {
        ASSERT_TRUE(call(25, {rect1 | timer, 1, 1, 1, c.flag, c.x, c.y, 10, 10, 0, 0, 0, 0, 0, 20, 0}));
        EXPECT_EQ(result(0), c.events) << "flag " << c.flag << " at " << c.x;
    }
}

// A program that goes: its desktop tree lives in its memory and calls its
// code, so the services drop it before closing the windows, and never call
// back into the program while they clean up.
TEST_F(record_fixture, unregistering_closes_windows_without_calling_back_into_the_program) {
    namespace o = objects;
    ASSERT_TRUE(call(10, {}));
    constexpr far_address tree = make_far(0x3000, 0), block = make_far(0x3100, 0), entry = make_far(0x4000, 0);
    o::write_object(m.memory, tree, 0, {-1, -1, -1, o::type_root, 0, 0, 0, 0, 0, 640, 480});
    o::write_object(m.memory, tree, 1, {-1, -1, -1, o::type_program, 0, 0, block, 0, 0, 640, 480});
    o::add(m.memory, tree, 0, 1);
    m.memory.write32(block, entry);
    int calls = 0;
    m.interrupts.register_native(entry, [&](registers& r) {
        ++calls;
        r.ax = 0;
    });
    auto& wm = services.window_manager();
    ASSERT_TRUE(wm.set(0, windows::attribute::desktop_tree,
                       {std::int16_t(far_offset(tree)), std::int16_t(far_segment(tree)), 0, 0},
                       window_services::shell_application));
    int h = wm.create(window_services::shell_application, 0xFFFF, wm.desk_area());
    ASSERT_TRUE(wm.open(h, {100, 100, 200, 150}));
    int before = calls;
    EXPECT_GT(before, 0);
    ASSERT_TRUE(call(19, {}));
    EXPECT_EQ(calls, before);
    EXPECT_TRUE(wm.stack().empty());
}

TEST_F(record_fixture, an_unknown_opcode_answers_0) {
    EXPECT_FALSE(call(99, {1, 2, 3}));
    EXPECT_EQ(result(0), 0);
    EXPECT_EQ(m.memory.read16(out + 2), 0xEEEE);
}

TEST_F(record_fixture, register_fills_the_global_words_with_the_desktop_look) {
    ASSERT_TRUE(call(10, {}));
    EXPECT_EQ(result(0), window_services::shell_application);
    EXPECT_EQ(m.memory.read16(global + 4), window_services::shell_application);
    std::uint32_t look = m.memory.read16(global + 6) | (std::uint32_t(m.memory.read16(global + 8)) << 16);
    EXPECT_EQ(look, window_services::desktop_appearance);
}

}  // namespace
}  // namespace host
