// The menu bar on a real workstation and event queue, driven by session
// scripts: boxes open under the pointer, items light up, a choice sends
// message 10 and leaves its title selected, disabled items send nothing.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/window_services/menus.h"
#include "host/window_services/objects_pen.h"
#include "tests/unit/window_services/scripted_screen.h"

namespace host {
namespace {

using namespace objects;

constexpr std::uint16_t app = 1;

// 0 root; 1 bar; 2 the titles 3 "One" and 4 "Two"; 5 the boxes: 6 holds
// 7 "Alpha" and 8 "Beta" (disabled), 9 holds 10 "Gamma", 11 "Quit" and
// 12 (hidden).
class menu_fixture : public scripted_screen {
protected:
    static constexpr far_address texts = data;
    std::unique_ptr<menu_bar> menus;
    std::uint32_t used = 0;

    void put(int n, int parent, std::uint16_t type, const char* text, int x, int y, int w, int h,
             std::uint16_t flags = 0, std::uint16_t state = 0) {
        std::uint32_t spec = box::make(0, 0, 1, 1, 1);
        if (text) {
            spec = texts + used;
            m.memory.write_string(spec, text);
            used += std::uint32_t(std::string(text).size()) + 2;
        }
        write_object(
            m.memory, tree, n,
            {-1, -1, -1, type, flags, state, spec, std::int16_t(x), std::int16_t(y), std::int16_t(w), std::int16_t(h)});
        if (parent >= 0) add(m.memory, tree, parent, n);
    }

    void SetUp() override {
        put(0, -1, type_root, nullptr, 0, 0, 640, 480);
        put(1, 0, type_box, nullptr, 0, 0, 640, 19);
        put(2, 1, type_box, nullptr, 8, 0, 600, 19);
        put(3, 2, type_title, " One ", 0, 0, 48, 19);
        put(4, 2, type_title, " Two ", 48, 0, 48, 19);
        put(5, 0, type_box, nullptr, 0, 19, 640, 461);
        put(6, 5, type_box, nullptr, 0, 0, 120, 32);
        put(7, 6, type_string, "  Alpha", 0, 0, 120, 16);
        put(8, 6, type_string, "  Beta", 0, 16, 120, 16, 0, state_disabled);
        put(9, 5, type_box, nullptr, 0, 0, 120, 48);  // the hidden item lies inside
        put(10, 9, type_string, "  Gamma", 0, 0, 120, 16);
        put(11, 9, type_string, "  Quit", 0, 16, 120, 16);
        put(12, 9, type_string, "  Hidden", 0, 32, 120, 16, flag_hidden | flag_last);
    }

    void script(const std::string& text) {
        start_script(text);
        events->set_current_application(app);
        menus =
            std::make_unique<menu_bar>(painter, 19, [this](const ws_message& msg) { events->post_message(app, msg); });
        events->route_move = [this](const input_event& e) { return menus->pointer_moved(e); };
        events->route_press = [this](const input_event& e) { return menus->pressed(e); };
        events->on_return_to_program = [this] { menus->close_box(); };
        menus->show(tree);
    }
    // Waits for a message or a key, whichever the script brings first.
    wait_result next() {
        wait_request r;
        r.events = event_bits::message | event_bits::key;
        return events->wait_multi(r);
    }
};

TEST_F(menu_fixture, a_box_opens_under_its_title_and_follows_the_pointer_along_the_bar) {
    script("move 30 9\nkey a\nmove 80 9\nkey b\nmove 300 300\nkey c\n");
    events->on_return_to_program = nullptr;  // keys here only mark the steps; the box stays
    next();
    EXPECT_EQ(menus->dump()["open"], 3);
    ws_rect box = screen_rect_of(m.memory, tree, 6);
    EXPECT_EQ(box.y, 19);
    EXPECT_EQ(box.x, screen_rect_of(m.memory, tree, 3).x);
    next();
    EXPECT_EQ(menus->dump()["open"], 4);
    next();
    EXPECT_TRUE(menus->dump()["open"].is_null());
}

// The frame goes round the box, outside it: the first and last rows of the
// box belong to its items (the small font's glyphs reach them).
TEST_F(menu_fixture, an_open_box_is_framed_outside_its_items_with_a_shadow) {
    script("move 80 9\nkey a\n");
    events->on_return_to_program = nullptr;
    next();
    ASSERT_EQ(menus->dump()["open"], 4);
    ws_rect box = screen_rect_of(m.memory, tree, 9);
    framebuffer& f = ws.frame();
    for (int x = box.x; x < box.x + 16; ++x) {
        EXPECT_EQ(f.at(x, box.y), colours::white) << "first item row at " << x;
        EXPECT_EQ(f.at(x, box.bottom() - 1), colours::white) << "last row at " << x;
        EXPECT_EQ(f.at(x, box.y - 1), colours::black) << "frame above at " << x;
        EXPECT_EQ(f.at(x + 1, box.bottom()), colours::black) << "frame below at " << x;
    }
    for (int y = box.y; y < box.bottom(); ++y) {
        EXPECT_EQ(f.at(box.x, y), colours::white) << "left column at " << y;
        EXPECT_EQ(f.at(box.x - 1, y), colours::black) << "frame left at " << y;
        EXPECT_EQ(f.at(box.right(), y), colours::black) << "frame right at " << y;
        EXPECT_EQ(f.at(box.right() + 1, y + 1), colours::black) << "shadow at " << y;
    }
}

TEST_F(menu_fixture, choosing_sends_message_10_and_the_title_stays_selected_until_shown_normal) {
    script("");  // lays the bar out, so the item's place is known
    std::string alpha = centre(7);
    script("move 30 9\nclick " + alpha + "\n");
    std::vector<std::uint8_t> bar_only = ws.frame().pixels;  // before any box opened
    wait_result r = next();
    ASSERT_TRUE(r.events & event_bits::message);
    EXPECT_EQ(r.message[0], 10);
    EXPECT_EQ(r.message[3], 3);
    EXPECT_EQ(r.message[4], 7);
    EXPECT_FALSE(menus->is_open());
    EXPECT_TRUE(state(3) & state_selected);
    EXPECT_FALSE(state(7) & state_selected);
    EXPECT_TRUE(menus->title_normal(tree, 3, true));
    EXPECT_FALSE(state(3) & state_selected);
    EXPECT_TRUE(ws.frame().pixels == bar_only) << "the box or the lit title left a trace";
}

TEST_F(menu_fixture, disabled_and_hidden_items_send_nothing) {
    script("");
    std::string beta = centre(8), hidden = centre(12);
    script("move 30 9\nclick " + beta + "\nmove 80 9\nclick " + hidden + "\nkey x\n");
    wait_result r = next();
    EXPECT_FALSE(r.events & event_bits::message);
    EXPECT_TRUE(r.events & event_bits::key);
    EXPECT_EQ(events->pending_messages(), 0u);
}

TEST_F(menu_fixture, a_key_for_the_program_closes_an_open_box_first) {
    script("move 30 9\nkey x\n");
    std::vector<std::uint8_t> bar_only = ws.frame().pixels;
    wait_result r = next();
    EXPECT_TRUE(r.events & event_bits::key);
    EXPECT_FALSE(menus->is_open());
    EXPECT_TRUE(ws.frame().pixels == bar_only) << "the program would draw next to a box it never saw";
}

TEST_F(menu_fixture, check_marks_and_enabling_show_in_the_dump) {
    script("");
    EXPECT_TRUE(menus->check(tree, 10, true));
    EXPECT_TRUE(menus->enable(tree, 7, false));
    EXPECT_TRUE(menus->enable(tree, 8, true));
    nlohmann::json items = menus->dump()["items"];
    auto item = [&](int n) {
        for (auto& i : items)
            if (i["object"] == n) return i;
        return nlohmann::json();
    };
    EXPECT_EQ(item(10)["checked"], true);
    EXPECT_EQ(item(7)["enabled"], false);
    EXPECT_EQ(item(8)["enabled"], true);
    EXPECT_EQ(item(11)["text"], "  Quit");
    EXPECT_EQ(item(7)["rect"], nlohmann::json::array({8, 19, 120, 16}));

    // Texts are shown as the screen shows their code page 437 bytes.
    m.memory.write_string(read_object(m.memory, tree, 8).spec, "\xC4\xC4 \xFB");
    const nlohmann::json dump = menus->dump();  // kept: the loop walks a part of it
    for (auto& i : dump["items"]) {
        if (i["object"] == 8) {
            EXPECT_EQ(i["text"], "\u2500\u2500 \u221A");
        }
    }
}

TEST_F(menu_fixture, closing_the_host_window_chooses_quit) {
    script("");
    ASSERT_TRUE(menus->choose_quit());
    wait_result r = next();
    EXPECT_EQ(r.message[0], 10);
    EXPECT_EQ(r.message[3], 4);
    EXPECT_EQ(r.message[4], 11);
    menus->enable(tree, 11, false);
    EXPECT_FALSE(menus->quit_item().has_value());
}

}  // namespace
}  // namespace host
