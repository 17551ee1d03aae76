// Dialogs and alerts run on a real workstation and event queue, with input
// from session scripts: editable fields, radio groups, exit and touch-exit
// objects, the default answer, and the screen an alert leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/window_services/alerts.h"
#include "host/window_services/dialogs.h"
#include "host/window_services/objects_pen.h"
#include "tests/unit/window_services/scripted_screen.h"

namespace host {
namespace {

using namespace objects;

// A dialog at (100, 100), every object a child of the root:
//   1 name field   "Name: ________"  validation F, 8 characters, at (10, 10)
//   2 number field "No: ____"        validation 9, 4 characters, at (10, 40)
//   3, 4, 5 radio buttons            at (10|90|170, 70), 3 selected
//   6 touch-exit button              at (10, 110)
//   7 OK, default exit               at (90, 110)
//   8 Cancel, exit                   at (170, 110)
//   9 a disabled selectable button   at (250, 110)
class dialog_fixture : public scripted_screen {
protected:
    // Made by script(), so a test has to call that before run(), center() or an alert.
    std::unique_ptr<dialog_runner> runner;
    // Offset from data of the next free byte. It only grows, so nothing placed earlier in a test
    // is overwritten.
    std::uint32_t used = 0;

    far_address place(const std::string& s) {
        far_address at = data + used;
        m.memory.write_string(at, s);
        used += std::uint32_t(s.size()) + 1;
        used = (used + 1) & ~1u;
        return at;
    }
    far_address field(int capacity, const char* shown, const char* valid) {
        text_descriptor d{};
        d.text = data + used;
        used += std::uint32_t(capacity) + 2;
        d.text_length = std::int16_t(capacity + 1);
        d.template_text = place(shown);
        d.template_length = std::int16_t(std::string(shown).size() + 1);
        d.validation = place(valid);
        far_address at = data + used;
        write_record(m.memory, at, d);
        used += sizeof d;
        return at;
    }
    void put(int n, std::uint16_t type, std::uint32_t spec, int x, int y, int w, int h, std::uint16_t flags,
             std::uint16_t state = 0) {
        write_object(
            m.memory, tree, n,
            {-1, -1, -1, type, flags, state, spec, std::int16_t(x), std::int16_t(y), std::int16_t(w), std::int16_t(h)});
        if (n > 0) add(m.memory, tree, 0, n);
    }

    void SetUp() override {
        put(0, type_box, box::make(0, 0, 1, 1, 1), 100, 100, 340, 150, 0, state_outlined);
        put(1, type_edit_text, field(8, "Name: ________", "FFFFFFFF"), 10, 10, 160, 16, flag_editable);
        put(2, type_edit_text, field(4, "No: ____", "9999"), 10, 40, 160, 16, flag_editable);
        // The three buttons stand 80 pixels apart, at x = 10, 90 and 170, and the group starts
        // with exactly one selected.
        for (int i = 0; i < 3; ++i)
            put(3 + i, type_button, place("Radio"), 10 + 80 * i, 70, 70, 20, flag_selectable | flag_radio,
                i == 0 ? state_selected : 0);
        put(6, type_button, place("Touch"), 10, 110, 70, 20, flag_touch_exit);
        put(7, type_button, place("OK"), 90, 110, 70, 20, flag_selectable | flag_exit | flag_default);
        put(8, type_button, place("Cancel"), 170, 110, 70, 20, flag_selectable | flag_exit);
        // flag_last belongs to the highest index of the tree, so an object added after this one
        // has to take the flag over.
        put(9, type_button, place("Off"), 250, 110, 70, 20, flag_selectable | flag_exit | flag_last, state_disabled);
    }

    // Input for the runs that follow.
    void script(const std::string& text) {
        // Starts the new input first and then makes a fresh runner, so no state of an earlier
        // runner reaches the next dialog. The hooks look up events at each call and do not keep
        // the queue itself. The 19 is the height of the menu bar, which the centring test counts
        // with.
        start_script(text);
        runner = std::make_unique<dialog_runner>(
            painter, 19,
            dialog_runner::hooks{[this] { return events->next_input(); }, [](const std::string&) {}, [] {},
                                 [this] { return events->double_click_ms(); }, nullptr});
    }
    // Draws the tree before running it. The first field is the object where typing starts, and 0
    // starts with no field.
    int run(int first_field = 1) {
        draw_objects(painter, tree, 0, 8, {0, 0, 640, 480});
        return runner->run(tree, first_field);
    }
    std::string value(int n) { return object_text(m.memory, tree, n); }
    std::string at(int n) { return centre(n); }
};

TEST_F(dialog_fixture, typing_is_filtered_by_each_fields_validation) {
    struct typing_case {
        const char* keys;
        const char* name;
        const char* number;
    } cases[] = {
        {"type ab1?c.d\n", "AB1CD", ""},         // file-name characters, upper case
        {"type abcdefghijk\n", "ABCDEFGH", ""},  // no more than the field holds
        {"key Tab\ntype 12a-3\n", "", "123"},    // digits only
        {"key Tab\ntype 123456\n", "", "1234"},
    };
    for (const typing_case& c : cases) {
        text_descriptor name{}, number{};
        read_record(m.memory, read_object(m.memory, tree, 1).spec, name);
        read_record(m.memory, read_object(m.memory, tree, 2).spec, number);
        m.memory.write_string(name.text, "");
        m.memory.write_string(number.text, "");
        script(std::string(c.keys) + "key Enter\n");
        EXPECT_EQ(run(), 7) << c.keys;
        EXPECT_EQ(value(1), c.name) << c.keys;
        EXPECT_EQ(value(2), c.number) << c.keys;
    }
}

TEST_F(dialog_fixture, editing_keys_move_the_cursor_and_remove_characters) {
    // "ABCD", two left, backspace takes B, delete takes C, x goes in at the
    // cursor; Home puts z first; End and one more letter append.
    script(
        "type abcd\nkey Left\nkey Left\nkey Backspace\nkey Delete\ntype x\nkey Home\ntype z\nkey End\ntype q\n"
        "key Enter\n");
    EXPECT_EQ(run(), 7);
    EXPECT_EQ(value(1), "ZAXDQ");
}

// A file name field: "________.___". A dot ends the base where the cursor
// is, blanks fill it, and the extension that was there stays.
TEST_F(dialog_fixture, a_dot_in_a_file_name_field_goes_on_to_the_extension) {
    struct dot_case {
        const char* before;
        const char* keys;
        const char* after;
    } cases[] = {
        {"", "type notes.txt\n", "NOTES   TXT"},
        {"", "type notes.\n", "NOTES   "},
        {"README  TXT", "key Home\nkey Right\nkey Right\ntype .\n", "RE      TXT"},
        {"README  TXT", "key Home\nkey Right\ntype .\nkey Delete\nkey Delete\nkey Delete\ntype doc\n", "R       DOC"},
        {"ABCDEFGHXYZ", "type .\n", "ABCDEFGHXYZ"},  // past the base a dot is refused
    };
    tree_object o = read_object(m.memory, tree, 1);
    o.spec = field(11, "Name: ________.___", "FFFFFFFFFFF");
    write_object(m.memory, tree, 1, o);
    for (const dot_case& c : cases) {
        text_descriptor name{};
        read_record(m.memory, read_object(m.memory, tree, 1).spec, name);
        m.memory.write_string(name.text, c.before);
        script(std::string(c.keys) + "key Enter\n");
        EXPECT_EQ(run(), 7) << c.keys;
        EXPECT_EQ(value(1), c.after) << c.before << " / " << c.keys;
    }
}

// With two fields, the second Tab wraps from the number back to the name, and shift+Tab wraps the
// other way. Each return puts the cursor behind the text already there, so b makes AB and 8 makes
// 78.
TEST_F(dialog_fixture, tab_and_shift_tab_go_round_the_fields) {
    script("type a\nkey Tab\ntype 7\nkey Tab\ntype b\nkey shift+Tab\ntype 8\nkey Enter\n");
    EXPECT_EQ(run(), 7);
    EXPECT_EQ(value(1), "AB");
    EXPECT_EQ(value(2), "78");
}

// The first letter has no field to go to and is lost, not kept for later, so the name ends as B
// and not AB.
TEST_F(dialog_fixture, without_a_first_field_typing_waits_for_tab_which_starts_at_the_first) {
    script("type a\nkey Tab\ntype b\nkey Enter\n");
    EXPECT_EQ(run(0), 7);
    EXPECT_EQ(value(1), "B");
    EXPECT_EQ(value(2), "");
}

// Both clicks on radio buttons must clear the one selected before, first 3 and then 4. The exit
// object is left selected in the tree, so a caller showing the same dialog again finds it that
// way.
TEST_F(dialog_fixture, a_radio_group_keeps_one_selected_and_the_exit_stays_selected) {
    script("click " + at(4) + "\nclick " + at(5) + "\nclick " + at(8) + "\n");
    EXPECT_EQ(run(), 8);
    EXPECT_FALSE(state(3) & state_selected);
    EXPECT_FALSE(state(4) & state_selected);
    EXPECT_TRUE(state(5) & state_selected);
    EXPECT_TRUE(state(8) & state_selected);
}

TEST_F(dialog_fixture, an_exit_left_before_release_and_a_disabled_object_end_nothing) {
    ws_rect ok = screen_rect_of(m.memory, tree, 7);
    script(
        "press\n"  // nowhere in particular
        "release\n"
        "move " +
        at(7) + "\npress\nmove " + std::to_string(ok.x - 20) + " " + std::to_string(ok.y - 20) + "\nrelease\nclick " +
        at(9) + "\nclick " + at(8) + "\n");
    EXPECT_EQ(run(), 8);
    EXPECT_FALSE(state(7) & state_selected);
    EXPECT_FALSE(state(9) & state_selected);
}

TEST_F(dialog_fixture, touch_exit_ends_at_the_press_and_a_double_click_sets_bit_15) {
    script("click " + at(6) + "\nclick " + at(6) + " 2\n");
    EXPECT_EQ(run(), 6);
    EXPECT_EQ(run(), 6);           // the first press of the pair
    EXPECT_EQ(run(), 6 | 0x8000);  // the second, within the double-click time
}

TEST_F(dialog_fixture, centring_places_the_dialog_below_the_menu_bar_inside_the_screen) {
    script("");
    ws_rect area = runner->center(tree);
    tree_object root = read_object(m.memory, tree, 0);
    EXPECT_EQ(root.x, (640 - 340) / 2);
    EXPECT_GE(area.y, 19);
    EXPECT_EQ(area.w, 340 + 6);  // the double border around it
    EXPECT_EQ(area.y + area.h / 2, 19 + (480 - 19) / 2);
}

// A result of 0 means the character is refused, and any other is what the field shows, which may
// differ from what was typed: q under A becomes Q. The path classes differ in what they add: P
// takes the wildcards * and ? but no colon, while Q takes the colon, backslash and dot.
TEST(validated_char, classes_accept_what_they_name) {
    struct accept_case {
        char typed, validation, shown;
    } cases[] = {
        {'a', 'X', 'a'}, {'\x01', 'X', 0},  {'7', '9', '7'}, {'x', '9', 0},   {'q', 'A', 'Q'}, {'3', 'A', 0},
        {'f', 'F', 'F'}, {'.', 'F', 0},     {'*', 'F', 0},   {'*', 'P', '*'}, {'?', 'P', '?'}, {':', 'P', 0},
        {':', 'Q', ':'}, {'\\', 'Q', '\\'}, {'.', 'Q', '.'}, {' ', 'F', 0},
    };
    for (const accept_case& c : cases)
        EXPECT_EQ(validated_char(c.typed, c.validation), c.shown) << c.typed << " " << c.validation;
}

// An alert: the default button answers Enter, and the screen beneath comes back.
TEST_F(dialog_fixture, an_alert_answers_enter_with_its_default_and_restores_the_screen) {
    // One scratch area serves all the alerts, since they are shown one after another.
    far_address scratch = m.services_allocate(alert_box::scratch_needed);
    struct alert_case {
        int default_button;
        const char* keys;
        int answer;
    } cases[] = {{2, "key Enter\n", 2}, {3, "key Enter\n", 3}, {1, "key Enter\n", 1}};
    for (const alert_case& c : cases) {
        script(c.keys);
        // Made anew in each case, after script(), because that call has just replaced the runner
        // the box is given.
        alert_box alerts(painter, *runner, scratch);
        std::vector<std::uint8_t> before = ws.frame().pixels;
        // Buttons count from 1 in the order of the last bracket, so Yes, No and Cancel answer 1, 2
        // and 3.
        EXPECT_EQ(alerts.show(c.default_button, "[2][Keep the changes?|Two lines][Yes|No|Cancel]"), c.answer);
        // Compared inside EXPECT_TRUE, so a failure reports only false and does not print the
        // pixels.
        EXPECT_TRUE(ws.frame().pixels == before);
    }
}

TEST(error_alert_text, every_code_has_a_sentence_in_alert_lines) {
    for (std::uint16_t code = 1; code <= 90; ++code) {
        alert_text a = error_alert_text(code);
        ASSERT_FALSE(a.lines.empty()) << code;
        EXPECT_LE(a.lines.size(), alert_limits::max_lines) << code;
        for (const std::string& l : a.lines) EXPECT_LE(l.size(), alert_limits::max_line_length) << code;
        EXPECT_EQ(a.buttons.size(), 1u);
    }
    // Two codes with different sentences show that the loop above is not satisfied by one general
    // text for every code.
    EXPECT_NE(error_alert_text(5).lines, error_alert_text(2).lines);
}

}  // namespace
}  // namespace host
