#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/numbers.h"
#include "platform/text.h"
#include "shell_fixture.h"

namespace {

TEST(text, copy_and_append_return_the_address_past_the_terminator) {
    char buffer[16];
    char* end = copy_text("AB", buffer);
    EXPECT_EQ(end, buffer + 3);
    end = append_text("CDE", buffer);
    EXPECT_STREQ(buffer, "ABCDE");
    EXPECT_EQ(end, buffer + 6);
    EXPECT_EQ(text_length(buffer), 5u);
}

TEST(text, compare_uses_unsigned_bytes_and_stops_at_the_common_end) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"ABC", "ABC", 0}, {"AB", "ABC", -1}, {"ABD", "ABC", 1}, {"\x80", "A", 1}, {"", "", 0},
    };
    for (auto& c : cases) {
        int r = text_compare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(texts_equal(c.a, c.b), c.sign == 0);
    }
    EXPECT_EQ(text_compare("\xE9", "e"), 0xE9 - 'e');
}

TEST(text, find_char_gives_the_terminator_when_absent) {
    const char* t = "A.B.C";
    EXPECT_EQ(find_char(t, '.'), t + 1);
    EXPECT_EQ(find_char(t, 'X'), t + 5);
}

TEST(format_text, conversions) {
    struct {
        const char* pattern;
        std::uint16_t args[4];
        const char* expected;
    } cases[] = {
        {"%W files", {0}, "0 files"},
        {"%W", {65535}, "65535"},
        {"%L bytes", {0xFFFF, 0xFFFF}, "4294967295 bytes"},
        {"%L", {0x0000, 0x0001}, "65536"},
        {"a%xb%W", {7}, "ab7"},  // %x writes nothing and takes no argument
        {"100%%", {}, "100%"},
        {"end%", {}, "end"},  // a trailing % ends the output
        {"%W/%W", {3, 4}, "3/4"},
    };
    for (auto& c : cases) {
        char out[64];
        std::memset(out, 'Z', sizeof out);
        format_text(out, c.pattern, c.args);
        EXPECT_STREQ(out, c.expected) << c.pattern;
    }
}

class format_text_near : public shell_fixture {};

TEST_F(format_text_near, percent_s_takes_a_near_address_in_the_data_segment) {
    run_shell([] {
        // Text buffers of the shell live in its data segment; the scratch
        // path of the directory model serves as one here.
        char* text = dirs_data().path_scratch;
        copy_text("C:\\DOCS", text);
        std::uint16_t args[] = {near_offset_of(text), 2};
        char out[64];
        format_text(out, "%S holds %W", args);
        EXPECT_STREQ(out, "C:\\DOCS holds 2");
        std::uint16_t null_args[] = {0};
        format_text(out, "[%S]", null_args);
        EXPECT_STREQ(out, "[]");
    });
}

TEST(name_field, both_directions) {
    struct {
        const char* name;
        const char* field;
    } cases[] = {
        {"README.TXT", "README  TXT"},
        {"README", "README"},
        {"A.B", "A       B"},
        {"ABCDEFGH.XYZ", "ABCDEFGHXYZ"},
    };
    for (auto& c : cases) {
        char field[16], name[16];
        name_to_field(c.name, field);
        EXPECT_STREQ(field, c.field) << c.name;
        field_to_name(c.field, name);
        EXPECT_STREQ(name, c.name) << c.field;
    }
    char name[16];
    field_to_name("AB", name);
    EXPECT_STREQ(name, "AB");
}

TEST(name_field, an_overlong_name_never_outgrows_the_field) {
    char field[16];
    std::memset(field, 'Z', sizeof field);
    name_to_field("ABCDEFGHIJ.LONGER", field);
    EXPECT_STREQ(field, "ABCDEFGHLON");
}

// What a user may leave in an edited name field: only a field that
// field_to_name turns into the very name it shows is a name for the disk.
TEST(name_field, only_names_a_dos_disk_holds_as_shown) {
    struct {
        const char* field;
        int holds;
    } cases[] = {
        {"README  TXT", 1}, {"README", 1}, {"ABCDEFGHXYZ", 1}, {"A       B", 1},
        {"NEW-1_{}", 1},    {"", 0},  // no name at all
        {"        TXT", 0},           // an extension without a base
        {"AB CD", 0},                 // a blank inside the base would be dropped
        {"ABC      X", 0},            // a blank before the extension would be kept
        {"ABCDEFGHX Y", 0},           // and one inside it
        {"..", 0},          {"A\\B", 0},   {"C:X", 0},         {"A*", 0},
        {"A?B", 0},         {"A.B", 0},    {"A+B", 0},
    };
    for (auto& c : cases) EXPECT_EQ(field_holds_dos_name(c.field), c.holds) << '"' << c.field << '"';
}

TEST(wildcard_match, pattern_lists) {
    struct {
        const char* list;
        const char* name;
        int expected;
    } cases[] = {
        {"*.BAT,*.EXE", "GO.EXE", 1},
        {"*.BAT,*.EXE", "GO.COM", 0},
        {"", "GO.EXE", 0},
        {"", "", 0},
        {"*.*", "README", 1},
        {"*.*", "A.B", 1},
        {"AB*", "ABC", 1},
        {"AB*", "ABC.TXT", 0},
        {"AB*.*", "ABC.TXT", 1},
        {"*.TXT", "X.TXT", 1},
        {"*.TXT", "X.TX", 0},
        {"*.TXT", "X", 0},
        {"*.txt", "X.TXT", 0},  // case counts
        {"A?C", "ABC", 1},
        {"A?C", "AC", 0},
        {"A??", "AB", 1},          // trailing ? are skipped
        {"AB?.TXT", "AB.TXT", 1},  // ? matches nothing at the dot
        {"README", "README.TXT", 0},
        {"*.", "README", 1},
        {"*.", "README.TXT", 0},
        {"*", "ANY.THING", 1},
        {"X.EXE,*.COM", "GO.COM", 1},
    };
    for (auto& c : cases) EXPECT_EQ(wildcard_match(c.list, c.name), c.expected) << c.list << " vs " << c.name;
}

TEST(mul_div_round, rounds_halves_away_from_zero) {
    struct {
        std::int16_t a, b, c, expected;
    } cases[] = {
        {1, 1000, 3, 333}, {2, 1000, 3, 667},    {1, 1, 2, 1},        {-1, 1, 2, -1},
        {0, 1000, 7, 0},   {10, 1000, 10, 1000}, {-2, 1000, 3, -667}, {30000, 1000, 30000, 1000},
    };
    for (auto& c : cases) EXPECT_EQ(mul_div_round(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    EXPECT_EQ(mul_div_round(5, 1000, 0), 0);  // an empty range scales to 0 instead of trapping
}

}  // namespace
