/*
 * Checks the key tables and the script parser against tables of expected results. named_key and
 * character_key turn a name or a character plus shift bits into one 16-bit code, the key in the
 * high byte and the character in the low byte, or into nothing. parse_script_line turns one line
 * of text into an action, an error or neither, and its key lines end in the same codes. No state
 * passes from one row to the next, so rows can be added in any order.
 */
#include <gtest/gtest.h>

#include "host/display/pc_keys.h"
#include "host/display/session_script.h"

namespace host {
namespace {

using pc_keys::shift_bits::alternate;
using pc_keys::shift_bits::control;
using pc_keys::shift_bits::left_shift;

TEST(pc_keys, named_keys_with_and_without_modifiers) {
    struct row {
        const char* name;
        std::uint16_t shift;
        std::uint16_t code;
    };
    // Modifiers can change either half of the code. Tab is 0x0F09 but 0x0F00 with shift, the low
    // byte 0 standing for no character; F1 keeps its low byte 0 and moves from 0x3B to 0x54 in the
    // high one.
    const row rows[] = {
        {"Escape", 0, 0x011B},       {"Enter", 0, 0x1C0D},      {"enter", 0, 0x1C0D},  {"Tab", 0, 0x0F09},
        {"Tab", left_shift, 0x0F00}, {"Backspace", 0, 0x0E08},  {"Delete", 0, 0x5300}, {"Left", 0, 0x4B00},
        {"Right", control, 0x7400},  {"Up", 0, 0x4800},         {"Down", 0, 0x5000},   {"Home", 0, 0x4700},
        {"End", 0, 0x4F00},          {"F1", 0, 0x3B00},         {"F10", 0, 0x4400},    {"F1", left_shift, 0x5400},
        {"F2", control, 0x5F00},     {"F3", alternate, 0x6A00},
    };
    for (const row& r : rows) {
        auto code = pc_keys::named_key(r.name, r.shift);
        // An ASSERT, since the next line dereferences the optional: an empty one has to end the
        // test here.
        ASSERT_TRUE(code) << r.name;
        EXPECT_EQ(*code, r.code) << r.name << " shift " << r.shift;
    }
    // The function keys end at F10, and a name that is not known exactly gives no code, not a
    // nearby key.
    for (const char* bad : {"F0", "F11", "Esc", "F", "Fx", ""}) EXPECT_FALSE(pc_keys::named_key(bad, 0)) << bad;
}

TEST(pc_keys, character_keys_follow_the_us_layout) {
    struct row {
        char c;
        std::uint16_t shift;
        std::uint16_t code;
    };
    // A capital brings its own shift: 'A' without bits and 'a' with left_shift both give 0x1E41.
    // Control keeps the low five bits of the letter, so x and X (0x58) both end in 0x18, and
    // alternate leaves the low byte 0.
    const row rows[] = {
        {'a', 0, 0x1E61},          {'A', 0, 0x1E41},         {'a', left_shift, 0x1E41}, {'x', control, 0x2D18},
        {'X', control, 0x2D18},    {'a', alternate, 0x1E00}, {'1', 0, 0x0231},          {'!', 0, 0x0221},
        {'1', left_shift, 0x0221}, {' ', 0, 0x3920},         {'.', 0, 0x342E},          {'\\', 0, 0x2B5C},
        {'~', 0, 0x297E},
    };
    for (const row& r : rows) {
        auto code = pc_keys::character_key(r.c, r.shift);
        ASSERT_TRUE(code) << r.c;
        EXPECT_EQ(*code, r.code) << r.c << " shift " << r.shift;
    }
    // Tab has a code only by its name, through named_key.
    EXPECT_FALSE(pc_keys::character_key('\t', 0));
    EXPECT_TRUE(pc_keys::needs_shift('A'));
    EXPECT_FALSE(pc_keys::needs_shift('a'));
    EXPECT_FALSE(pc_keys::needs_shift(' '));
}

TEST(session_script, lines_of_the_language) {
    using k = script_action::kind;
    struct row {
        const char* line;
        k what;
        // Coordinates a line does not take are expected as 0, and count as 1 even for lines
        // without one, such as close.
        int x, y, x2, y2, count;
    };
    // Leading blanks and the carriage return of a CRLF line end are dropped. A third number after
    // click is its count.
    const row rows[] = {
        {"move 10 20", k::move, 10, 20, 0, 0, 1},     {"  click 5 6", k::click, 5, 6, 0, 0, 1},
        {"click 5 6 2", k::click, 5, 6, 0, 0, 2},     {"drag 1 2 3 4", k::drag, 1, 2, 3, 4, 1},
        {"press", k::press, 0, 0, 0, 0, 1},           {"release\r", k::release, 0, 0, 0, 0, 1},
        {"shift down", k::shift_down, 0, 0, 0, 0, 1}, {"shift up", k::shift_up, 0, 0, 0, 0, 1},
        {"close", k::close, 0, 0, 0, 0, 1},
    };
    for (const row& r : rows) {
        script_line parsed = parse_script_line(r.line);
        ASSERT_TRUE(parsed.action) << r.line << ": " << parsed.error;
        EXPECT_EQ(parsed.action->what, r.what) << r.line;
        EXPECT_EQ(parsed.action->x, r.x) << r.line;
        EXPECT_EQ(parsed.action->y, r.y) << r.line;
        EXPECT_EQ(parsed.action->x2, r.x2) << r.line;
        EXPECT_EQ(parsed.action->y2, r.y2) << r.line;
        EXPECT_EQ(parsed.action->count, r.count) << r.line;
    }

    auto key = parse_script_line("key shift+Tab");
    ASSERT_TRUE(key.action);
    // The modifier goes into the code as well as being reported: Tab alone would be 0x0F09.
    EXPECT_EQ(key.action->key, 0x0F00);
    EXPECT_EQ(key.action->modifiers, left_shift);
    EXPECT_EQ(parse_script_line("key ctrl+X").action->key, 0x2D18);
    EXPECT_EQ(parse_script_line("key +").action->key, 0x0D2B);  // a lone plus is the character
    EXPECT_EQ(parse_script_line("type Hello, world").action->text, "Hello, world");
    // The rest of the line is the path, blanks included and without quotes, unlike the paths of
    // drop.
    EXPECT_EQ(parse_script_line("snap out/frame 1.png").action->text, "out/frame 1.png");
    EXPECT_EQ(parse_script_line("wait 250").action->ms, 250u);
    // Dropped host paths: after the coordinates, blanks between them, quotes
    // around one that holds blanks; the coordinates are not read as a path.
    auto drop = parse_script_line("drop 120 2 /tmp/a.txt   \"/tmp/old letters\" /tmp/b");
    ASSERT_TRUE(drop.action) << drop.error;
    EXPECT_EQ(drop.action->what, script_action::kind::drop);
    EXPECT_EQ(drop.action->x, 120);
    EXPECT_EQ(drop.action->y, 2);
    EXPECT_EQ(drop.action->paths, (std::vector<std::string>{"/tmp/a.txt", "/tmp/old letters", "/tmp/b"}));

    // Neither an action nor an error: a caller must test both before it takes a line without an
    // action as a mistake.
    for (const char* quiet : {"", "   ", "# a comment", "  # indented comment"}) {
        script_line parsed = parse_script_line(quiet);
        EXPECT_FALSE(parsed.action) << quiet;
        EXPECT_TRUE(parsed.error.empty()) << quiet;
    }
    // Too few words, too many, a negative number, a count of 0, an unknown name, a character
    // outside ASCII and an unclosed quote are each refused whole, with no partial action.
    for (const char* bad : {"move 10",
                            "move a b",
                            "move -1 5",
                            "click 1 2 0",
                            "click 1 2 3 4",
                            "drag 1 2 3",
                            "key Foo",
                            "key hyper+a",
                            "key",
                            "type",
                            "wait",
                            "wait -5",
                            "snap",
                            "dump",
                            "shift sideways",
                            "press now",
                            "jump 1 2",
                            "type caf\xc3\xa9",
                            "drop 1 2",
                            "drop 1 2 \"/tmp/open",
                            "drop x 2 /tmp/a"}) {
        script_line parsed = parse_script_line(bad);
        EXPECT_FALSE(parsed.action) << bad;
        EXPECT_FALSE(parsed.error.empty()) << bad;
    }
    // A coordinate out of range is named as such, not as a missing one.
    EXPECT_NE(parse_script_line("move 99999 5").error.find("0 to 32767"), std::string::npos);
}

}  // namespace
}  // namespace host
