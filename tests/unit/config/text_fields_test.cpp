// The field routines of the configuration text: hex bytes, text fields and
// the settings byte, in the shell's data segment.
#include <gtest/gtest.h>

#include <string>

#include "config/config_text.h"
#include "tests/unit/platform/shell_fixture.h"

namespace {

using fields = shell_fixture;

TEST_F(fields, hex_bytes_read_upper_case_digits_and_nothing_past_the_end) {
    struct row {
        const char* text;
        std::int16_t value;
        int consumed;
    } rows[] = {
        {"00", 0, 2}, {"1A", 0x1A, 2},  {"FE", 254, 2}, {"FF", -1, 2}, {"9f", 0x90, 2},  // lower case reads as 0
        {"ff", 0, 2}, {"G7", 7, 2},    // any other character reads as 0
        {" 1", 1, 2}, {"7", 0x70, 1},  // the text ends after one digit: nothing is read past it
        {"", 0, 0},   {"F\r", 0xF0, 2},
    };
    run_shell([&] {
        for (const row& r : rows) {
            std::int16_t v = 99;
            const char* end = read_hex_byte(r.text, &v);
            EXPECT_EQ(v, r.value) << '"' << r.text << '"';
            EXPECT_EQ(end - r.text, r.consumed) << '"' << r.text << '"';
        }
    });
}

TEST_F(fields, hex_bytes_write_the_low_eight_bits_upper_case) {
    struct row {
        std::int16_t value;
        const char* text;
    } rows[] = {{0, "00"}, {0x1A, "1A"}, {254, "FE"}, {-1, "FF"}, {0x123, "23"}, {-2, "FE"}};
    run_shell([&] {
        for (const row& r : rows) {
            char out[4] = {'x', 'x', 'x', 0};
            EXPECT_EQ(write_hex_byte(out, r.value), out + 2);
            EXPECT_EQ(std::string(out, 2), r.text) << r.value;
            EXPECT_EQ(out[2], 'x');
            std::int16_t back = 0;
            read_hex_byte(out, &back);
            EXPECT_EQ(back, std::int16_t(r.value & 0xFF) == 0xFF ? -1 : r.value & 0xFF);
        }
    });
}

TEST_F(fields, text_fields_skip_spaces_and_end_at_the_at_sign_or_the_line_end) {
    struct row {
        const char* text;
        const char* stored;
        int consumed;
    } rows[] = {
        {"NAME@rest", "NAME", 5},
        {"   *.COM,*.EXE@ @", "*.COM,*.EXE", 15},
        {"@", "", 1},
        {" @x", "", 2},
        {"A B@", "A B", 4},             // spaces inside are kept
        {"NO END\r\n#E", "NO END", 6},  // no '@': the field ends at the line end, left for the scanner
        {"NO END\n", "NO END", 6},
        {"TO THE END", "TO THE END", 10},
        {"", "", 0},
    };
    run_shell([&] {
        for (const row& r : rows) {
            char* stored = nullptr;
            const char* end = read_text_field(r.text, &stored);
            ASSERT_NE(stored, nullptr);
            EXPECT_STREQ(stored, r.stored) << '"' << r.text << '"';
            EXPECT_EQ(end - r.text, r.consumed) << '"' << r.text << '"';
        }
    });
}

TEST_F(fields, a_full_text_pool_gives_empty_texts_and_keeps_what_it_holds) {
    run_shell([] {
        config_storage& c = config_data();
        const std::string big(1000, 'N');
        const std::string field = big + "@";
        char* first = nullptr;
        read_text_field(field.c_str(), &first);
        std::vector<char*> texts;
        for (int i = 0; i < 5; ++i) {
            char* t = nullptr;
            const char* end = read_text_field(field.c_str(), &t);
            EXPECT_EQ(end, field.c_str() + field.size());  // consumed whole even when not stored
            texts.push_back(t);
        }
        // Four 1001-byte texts fit the 4096 bytes (one byte is kept back); a fifth does not.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(texts[std::size_t(i)], first + 1001 * (i + 1)) << i;
        for (int i = 3; i < 5; ++i) {
            EXPECT_STREQ(texts[std::size_t(i)], "") << i;
            EXPECT_GE(texts[std::size_t(i)], c.text_pool);
            EXPECT_LT(texts[std::size_t(i)], c.text_pool + text_pool_size);
        }
        EXPECT_EQ(std::string(first), big);
        EXPECT_LE(c.text_pool_used, text_pool_size - 1);
        // A short text still fits in what is left.
        char* small = nullptr;
        read_text_field("AB@", &small);
        EXPECT_STREQ(small, "AB");
    });
}

// A text the install dialogs accept reads back as itself; every text they
// refuse would read back as something else.
TEST_F(fields, a_text_kept_as_a_field_reads_back_as_itself_and_one_refused_would_not) {
    const char* texts[] = {"Hard disk", "EDIT.EXE", "*.TXT,*.DOC", "",          "A B ",      "X~1!", "\xE9t\xE9",
                           "My@Disk",   "@",        " Lead",       "Line\rEnd", "Tab\tStop", "\x1A"};
    run_shell([&] {
        for (const char* text : texts) {
            char line[32] = {};
            write_text_field(line, text);
            char* back = nullptr;
            read_text_field(line, &back);
            EXPECT_EQ(keeps_as_text_field(text), std::string(back) == text) << '"' << text << '"';
        }
    });
}

TEST_F(fields, a_text_stored_while_the_shell_runs_needs_room_in_the_pool) {
    run_shell([] {
        config_storage& c = config_data();
        char* first = text_pool_store("LABEL");
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first, "LABEL");
        EXPECT_EQ(text_pool_store("")[0], 0);
        const std::string big(text_pool_size - c.text_pool_used - 1, 'N');
        // One byte more than is left (the last byte is kept back): refused, nothing taken.
        const std::uint16_t used = c.text_pool_used;
        EXPECT_EQ(text_pool_store(big.c_str()), nullptr);
        EXPECT_EQ(c.text_pool_used, used);
        EXPECT_NE(text_pool_store(big.substr(1).c_str()), nullptr);
        EXPECT_EQ(c.text_pool_used, text_pool_size - 1);
        EXPECT_STREQ(first, "LABEL");
    });
}

TEST_F(fields, text_fields_write_the_text_an_at_sign_and_a_space) {
    run_shell([] {
        char out[16] = {};
        char* end = write_text_field(out, "*.TXT");
        EXPECT_EQ(std::string(out), "*.TXT@ ");
        EXPECT_EQ(end, out + 7);
        end = write_text_field(end, "");
        EXPECT_EQ(std::string(out), "*.TXT@ @ ");
    });
}

TEST_F(fields, the_settings_byte_packs_five_settings) {
    struct row {
        saved_settings s;
        std::uint8_t byte;
    } rows[] = {
        {{0, 0, 0, 0, 0}, 0x00}, {{1, 0, 0, 0, 0}, 0x80}, {{0, 3, 0, 0, 0}, 0x60},
        {{0, 2, 1, 0, 0}, 0x50}, {{0, 0, 0, 1, 4}, 0x0C}, {{1, 1, 1, 1, 2}, 0xBA},
    };
    run_shell([&] {
        for (const row& r : rows) {
            EXPECT_EQ(settings_byte(r.s), r.byte);
            saved_settings back{9, 9, 9, 9, 9};
            settings_from_byte(r.byte, back);
            EXPECT_EQ(settings_byte(back), r.byte);
            EXPECT_EQ(back.sort_key, r.s.sort_key);
            EXPECT_EQ(back.double_click_speed, r.s.double_click_speed);
        }
        // "9f" reads as 0x90: text lines, sort by name, confirm deletes.
        saved_settings s{};
        settings_from_byte(0x90, s);
        EXPECT_EQ(s.view_mode, 1);
        EXPECT_EQ(s.confirm_deletes, 1);
        EXPECT_EQ(s.sort_key, 0);
        // Speeds above 4 do not exist: three bits of 7 read as the fastest.
        settings_from_byte(0x07, s);
        EXPECT_EQ(s.double_click_speed, 4);
    });
}

}  // namespace
