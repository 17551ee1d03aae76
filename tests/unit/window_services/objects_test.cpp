// Object trees in real memory: find, offset, order, add, change and the
// drawing of selected, disabled and program-drawn objects.
#include <gtest/gtest.h>

#include <vector>

#include "host/graphics_services/workstation.h"
#include "host/machine/machine.h"
#include "host/window_services/objects.h"
#include "host/window_services/objects_pen.h"

namespace host {
namespace {

using namespace objects;

// A small tree at a fixed place in memory:
//   0 root (0,0,200,100)
//     1 box (10,10,60,40)
//       2 box (5,5,20,20)
//     3 box (40,20,60,40)     overlaps 1; drawn after it, so on top
//     4 box (150,10,20,20)    hidden
class tree_fixture : public ::testing::Test {
protected:
    static constexpr far_address tree = make_far(0x3000, 0);
    machine m;
    workstation ws{m.memory, {640, 480, 16}};
    far_address callback_block = m.services_allocate(32);
    object_painter painter{m.memory, ws, m.interrupts, callback_block};

    void put(int n, int x, int y, int w, int h, std::uint16_t type = type_box, std::uint32_t spec = 0x1100,
             std::uint16_t flags = 0) {
        tree_object o{
            -1, -1, -1, type, flags, 0, spec, std::int16_t(x), std::int16_t(y), std::int16_t(w), std::int16_t(h)};
        write_object(m.memory, tree, n, o);
    }
    void SetUp() override {
        put(0, 0, 0, 200, 100);
        put(1, 10, 10, 60, 40);
        put(2, 5, 5, 20, 20);
        put(3, 40, 20, 60, 40);
        put(4, 150, 10, 20, 20, type_box, 0x1100, flag_hidden);
        add(m.memory, tree, 0, 1);
        add(m.memory, tree, 1, 2);
        add(m.memory, tree, 0, 3);
        add(m.memory, tree, 0, 4);
    }
    std::vector<int> children_of(int parent) {
        std::vector<int> out;
        int c = read_object(m.memory, tree, parent).first_child;
        while (c > parent && out.size() < 10) {
            out.push_back(c);
            c = read_object(m.memory, tree, c).next;
        }
        return out;
    }
    std::uint8_t pixel(int x, int y) { return ws.frame().at(x, y); }
};

TEST_F(tree_fixture, find_gives_the_deepest_object_on_top) {
    struct {
        int start, depth, x, y, expected;
    } cases[] = {
        {0, 8, 20, 20, 2},    // inside 2, inside 1
        {0, 8, 50, 30, 3},    // where 1 and 3 overlap: 3 lies on top
        {0, 8, 12, 45, 1},    // in 1 only
        {0, 8, 160, 15, 0},   // on the hidden object: the root
        {0, 0, 20, 20, 0},    // depth 0 looks at the start alone
        {0, 1, 20, 20, 1},    // depth 1 stops above 2
        {1, 8, 20, 20, 2},    // starting below the root keeps screen coordinates
        {1, 8, 90, 50, -1},   // outside the start
        {0, 8, 200, 50, -1},  // one past the root's right edge
    };
    for (auto& c : cases)
        EXPECT_EQ(find(m.memory, tree, c.start, c.depth, c.x, c.y), c.expected)
            << "start " << c.start << " depth " << c.depth << " at " << c.x << "," << c.y;
}

TEST_F(tree_fixture, offset_adds_up_the_parents) {
    int x = 0, y = 0;
    ASSERT_TRUE(offset(m.memory, tree, 2, x, y));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 15);
    // Moving the root moves everything under it.
    set_object_word(m.memory, tree, 0, field::x, 100);
    ASSERT_TRUE(offset(m.memory, tree, 2, x, y));
    EXPECT_EQ(x, 115);
    EXPECT_EQ(parent_of(m.memory, tree, 2), 1);
    EXPECT_EQ(parent_of(m.memory, tree, 3), 0);
    EXPECT_EQ(parent_of(m.memory, tree, 0), -1);
}

TEST_F(tree_fixture, order_moves_among_siblings) {
    struct {
        int object, position;
        std::vector<int> expected;
    } cases[] = {
        {1, -1, {3, 4, 1}},  // to the top: last
        {4, 0, {4, 1, 3}},   // to the bottom: first
        {4, 1, {1, 4, 3}},   // to position 1, right after the first
        {1, 9, {3, 4, 1}},   // a position past the end: last
        {3, 1, {1, 3, 4}},   // where it already is
    };
    for (auto& c : cases) {
        SetUp();
        ASSERT_TRUE(order(m.memory, tree, c.object, c.position));
        EXPECT_EQ(children_of(0), c.expected) << "object " << c.object << " to " << c.position;
        // The last child still leads back to the parent.
        EXPECT_EQ(read_object(m.memory, tree, c.expected.back()).next, 0);
        EXPECT_EQ(read_object(m.memory, tree, 0).last_child, c.expected.back());
    }
    EXPECT_TRUE(order(m.memory, tree, 2, -1));  // an only child stays
    EXPECT_EQ(children_of(1), std::vector<int>{2});
    EXPECT_FALSE(order(m.memory, tree, 0, -1));  // the root has no siblings
}

TEST_F(tree_fixture, a_damaged_tree_ends_every_walk) {
    // A sibling chain that loops on itself and never returns to its parent.
    set_object_word(m.memory, tree, 3, field::next, std::uint16_t(1));
    set_object_word(m.memory, tree, 0, field::last_child, std::uint16_t(4));
    EXPECT_EQ(parent_of(m.memory, tree, 3), -1);
    int x, y;
    EXPECT_FALSE(offset(m.memory, tree, 3, x, y));
    EXPECT_GE(find(m.memory, tree, 0, 8, 50, 30), 0);
    draw_objects(painter, tree, 0, 8, {0, 0, 640, 480});  // returns
    EXPECT_FALSE(order(m.memory, tree, 3, -1));
}

TEST_F(tree_fixture, add_refuses_a_child_numbered_below_its_parent) {
    EXPECT_FALSE(add(m.memory, tree, 3, 2));
    EXPECT_EQ(children_of(1), std::vector<int>{2});
}

TEST_F(tree_fixture, selected_is_drawn_inverted_and_change_puts_it_back) {
    put(3, 40, 20, 60, 40, type_box, box::make(0, 0, 1, 1, 0));
    draw_objects(painter, tree, 0, 8, {0, 0, 640, 480});
    std::uint8_t plain = pixel(80, 50);
    ASSERT_EQ(plain, colours::white);
    change(painter, tree, 3, {0, 0, 640, 480}, state_selected, true);
    EXPECT_EQ(pixel(80, 50), colours::black) << "white shows black when selected";
    EXPECT_EQ(pixel(5, 5), plain) << "outside the object nothing changes";
    change(painter, tree, 3, {0, 0, 640, 480}, 0, true);
    EXPECT_EQ(pixel(80, 50), plain);
    // Without the redraw flag only the state word changes.
    change(painter, tree, 3, {0, 0, 640, 480}, state_selected, false);
    EXPECT_EQ(pixel(80, 50), plain);
    EXPECT_EQ(object_word(m.memory, tree, 3, field::state), state_selected);
}

// Dialog looks: an outlined root has a white ring and a black line three
// pixels outside its frame; the default button's frame is three pixels
// thick where another button's is one.
TEST_F(tree_fixture, dialogs_have_a_double_border_and_the_default_button_a_thicker_frame) {
    far_address caption = make_far(0x3100, 0);
    m.memory.write_string(caption, "OK");
    // Objects changed in place, keeping their links.
    auto reshape = [&](int n, int x, int y, int w, int h, std::uint16_t type, std::uint32_t spec, std::uint16_t flags,
                       std::uint16_t state) {
        tree_object o = read_object(m.memory, tree, n);
        o.x = std::int16_t(x), o.y = std::int16_t(y), o.w = std::int16_t(w), o.h = std::int16_t(h);
        o.type = type, o.spec = spec, o.flags = flags, o.state = state;
        write_object(m.memory, tree, n, o);
    };
    reshape(0, 100, 100, 200, 100, type_box, box::make(0, 0, 1, 1, 1), 0, state_outlined);
    reshape(1, 10, 10, 60, 20, type_button, caption, flag_exit | flag_default, 0);
    reshape(3, 100, 10, 60, 20, type_button, caption, flag_exit, 0);
    ws.fill_rectangle({0, 0, 639, 479});  // black everywhere before: white below shows what was drawn
    draw_objects(painter, tree, 0, 8, {0, 0, 640, 480});
    // Going left from inside the root at its middle row.
    std::vector<int> border;
    for (int x = 101; x >= 95; --x) border.push_back(pixel(x, 150));
    EXPECT_EQ(border, (std::vector<int>{colours::white, colours::black, colours::white, colours::white, colours::black,
                                        colours::black, colours::black}));
    auto thickness = [&](int x, int y) {
        int n = 0;
        while (pixel(x + n, y) == colours::black) ++n;
        return n;
    };
    // The default button's left edge starts two pixels outside its rectangle.
    EXPECT_EQ(thickness(110 - 2, 120), 3);
    EXPECT_EQ(thickness(200, 120), 1);
}

TEST_F(tree_fixture, disabled_is_dithered_towards_white) {
    put(3, 40, 20, 60, 40, type_box, box::make(colours::black, 7, 1, 1, 0));  // solid black
    set_object_word(m.memory, tree, 3, field::state, state_disabled);
    draw_objects(painter, tree, 0, 8, {0, 0, 640, 480});
    int white = 0, black = 0;
    for (int y = 30; y < 50; ++y)
        for (int x = 50; x < 90; ++x) (pixel(x, y) == colours::white ? white : black)++;
    EXPECT_GT(white, 0);
    EXPECT_GT(black, 0);
}

TEST_F(tree_fixture, drawing_keeps_the_callers_attributes_and_clip) {
    drawing_attributes& a = ws.attributes();
    a.fill_colour = 5;
    a.write_mode = write_modes::reverse_transparent;
    ws.set_clip(true, {1, 2, 3, 4});
    draw_objects(painter, tree, 0, 8, {0, 0, 640, 480});
    EXPECT_EQ(ws.attributes().fill_colour, 5);
    EXPECT_EQ(ws.attributes().write_mode, write_modes::reverse_transparent);
    EXPECT_TRUE(ws.attributes().clip_on);
    EXPECT_EQ(ws.attributes().clip.x2, 3);
}

TEST_F(tree_fixture, the_clip_limits_drawing) {
    put(3, 40, 20, 60, 40, type_box, box::make(colours::black, 7, 1, 1, 0));
    draw_objects(painter, tree, 3, 0, {40, 20, 10, 10});
    EXPECT_EQ(pixel(45, 25), colours::black);
    EXPECT_EQ(pixel(55, 25), colours::white);
}

// A type 24 object calls the program's entry with the 30-byte block.
TEST_F(tree_fixture, program_drawn_objects_get_the_parameter_block) {
    far_address entry = make_far(0x4000, 0x10);
    far_address block = make_far(0x3100, 0);
    m.memory.write32(block, entry);
    m.memory.write32(block + 4, 0x12345678);
    put(2, 5, 5, 20, 20, type_program, block);
    set_object_word(m.memory, tree, 2, field::state, 0x0040);

    struct seen_call {
        far_address tree, parameter;
        int object, previous, current, x, y, w, h, clip_w;
    };
    std::vector<seen_call> calls;
    m.interrupts.register_native(entry, [&](registers& r) {
        far_address b = make_far(r.es, r.bx);
        auto word = [&](int off) { return int(std::int16_t(m.memory.read16(b + std::uint32_t(off)))); };
        calls.push_back({m.memory.read32(b), m.memory.read32(b + 26), word(4), word(6), word(8), word(10), word(12),
                         word(14), word(16), word(22)});
        ws.set_clip(false, {});  // the program leaves the clip as it likes; we set ours again
        r.ax = m.memory.read16(b + 8);
    });
    draw_objects(painter, tree, 0, 8, {0, 0, 300, 200});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tree, tree);
    EXPECT_EQ(calls[0].parameter, 0x12345678u);
    EXPECT_EQ(calls[0].object, 2);
    EXPECT_EQ(calls[0].previous, 0x0040);
    EXPECT_EQ(calls[0].current, 0x0040);
    EXPECT_EQ((std::vector<int>{calls[0].x, calls[0].y, calls[0].w, calls[0].h}), (std::vector<int>{15, 15, 20, 20}));
    EXPECT_EQ(calls[0].clip_w, 300);

    // Only the selection changes: the program is told both states and inverts
    // the line itself; nothing else is drawn.
    std::uint8_t before = pixel(20, 20);
    change(painter, tree, 2, {0, 0, 300, 200}, 0x0041, true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].previous, 0x0040);
    EXPECT_EQ(calls[1].current, 0x0041);
    EXPECT_EQ(pixel(20, 20), before);
}

// On the colour screen a selection shows black on white, and every colour
// inverted twice is itself again.
TEST(complement_colour, black_and_white_trade_places_and_twice_is_nothing) {
    EXPECT_EQ(complement_colour(colours::white), colours::black);
    EXPECT_EQ(complement_colour(colours::black), colours::white);
    for (int p = 0; p < 16; ++p) {
        EXPECT_NE(complement_colour(std::uint8_t(p)), p) << p;
        EXPECT_EQ(complement_colour(complement_colour(std::uint8_t(p))), p) << p;
    }
}

// The program draws with the settings it had when it called the services
// (it skips settings it believes current), keeps what it sets, and cannot
// spoil the drawing of the objects after it.
TEST_F(tree_fixture, a_program_drawn_object_uses_and_keeps_the_programs_own_settings) {
    far_address entry = make_far(0x4000, 0x10);
    far_address block = make_far(0x3100, 0);
    m.memory.write32(block, entry);
    put(2, 5, 5, 20, 20, type_program, block);
    put(3, 40, 20, 60, 40, type_box, box::make(colours::black, 7, 1, 1, 0));
    int seen_colour = -1, seen_mode = -1;
    m.interrupts.register_native(entry, [&](registers& r) {
        seen_colour = ws.attributes().text_colour;
        seen_mode = ws.attributes().write_mode;
        ws.attributes().text_colour = 9;
        ws.attributes().fill_colour = colours::white;
        ws.attributes().write_mode = write_modes::exclusive_or;
        r.ax = 0;
    });
    ws.attributes().text_colour = 6;
    ws.attributes().write_mode = write_modes::transparent;
    draw_objects(painter, tree, 0, 8, {0, 0, 300, 200});
    EXPECT_EQ(seen_colour, 6);
    EXPECT_EQ(seen_mode, write_modes::transparent);
    EXPECT_EQ(ws.attributes().text_colour, 9);
    EXPECT_EQ(ws.attributes().write_mode, write_modes::exclusive_or);
    EXPECT_EQ(pixel(90, 50), colours::black) << "the box after it was drawn with the program's settings";
}

}  // namespace
}  // namespace host
