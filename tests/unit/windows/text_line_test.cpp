// The 44-column line of the text view and the date and time texts in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/unit/platform/shell_fixture.h"
#include "windows/date_time_text.h"
#include "windows/text_line.h"

namespace {

// Checks the text-line formatter and its digit, time and date helpers against literal strings. The
// two packers build the 16-bit time and date words, line_of lays them out as raw entry bytes and
// runs the formatter, and the table compares whole lines, so one shifted column fails the row. The
// later tests call the helpers directly, apart from the column layout.
constexpr std::uint16_t packed_time(int h, int m, int s = 0) { return std::uint16_t((h << 11) | (m << 5) | (s / 2)); }
// Seven bits hold the years since 1980, so 1980 to 2107 fit. 14 May 1987 becomes 7 << 9 | 5 << 5 |
// 14 = 0x0EAE.
constexpr std::uint16_t packed_date(int y, int m, int d) { return std::uint16_t(((y - 1980) << 9) | (m << 5) | d); }

// The entry fields from `attributes` on, in the find-data layout.
std::string line_of(std::uint8_t attributes, std::uint16_t time, std::uint16_t date, std::uint32_t size,
                    const char* name) {
    // The zero fill ends the name: at most 12 characters go in from byte 9, so byte 21 stays zero
    // even for ABCDEFGH.COM.
    std::uint8_t fields[22] = {};
    fields[0] = attributes;
    fields[1] = std::uint8_t(time), fields[2] = std::uint8_t(time >> 8);
    fields[3] = std::uint8_t(date), fields[4] = std::uint8_t(date >> 8);
    // Low byte first: 1234 is 0x04D2, stored as D2 04 00 00 in bytes 5 to 8.
    for (int i = 0; i < 4; ++i) fields[5 + i] = std::uint8_t(size >> (8 * i));
    std::memcpy(fields + 9, name, std::min<std::size_t>(std::strlen(name), 12));
    char line[64];
    // With no zero left in the buffer, the terminator that strlen finds below must come from the
    // formatter.
    std::memset(line, '#', sizeof line);
    int n = format_text_line(fields, line);
    EXPECT_EQ(n, int(std::strlen(line)));
    return std::string(line, std::size_t(n));
}

TEST(text_line, columns_of_files_and_folders) {
    struct row {
        const char* what;
        std::uint8_t attributes;
        std::uint16_t time, date;
        std::uint32_t size;
        const char* name;
        const char* line;
    };
    const row rows[] = {
        {"file with extension", 0x20, packed_time(14, 5), packed_date(1987, 5, 14), 1234, "LETTER.TXT",
         "   LETTER   TXT     1234  05-14-87  02:05 pm"},
        {"folder: mark in column 1, no size", 0x10, packed_time(0, 5), packed_date(2003, 12, 1), 0, "DOCS",
         " \x07 DOCS                   12-01-03  12:05 am"},
        {"no extension: spaces in columns 12 to 15", 0x00, packed_time(12, 30), packed_date(1999, 1, 31), 7, "README",
         "   README              7  01-31-99  12:30 pm"},
        {"eight-character name, three-character extension", 0x01, packed_time(23, 59), packed_date(1980, 1, 1),
         99999999, "ABCDEFGH.COM", "   ABCDEFGH COM 99999999  01-01-80  11:59 pm"},
        {"more than 8 digits push the rest right", 0x00, packed_time(9, 0), packed_date(2026, 6, 2), 123456789,
         "BIG.DAT", "   BIG      DAT 123456789  06-02-26  09:00 am"},
        {"the largest size", 0x00, packed_time(9, 0), packed_date(2026, 6, 2), 4294967295u, "MAX.DAT",
         "   MAX      DAT 4294967295  06-02-26  09:00 am"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string line = line_of(r.attributes, r.time, r.date, r.size, r.name);
        EXPECT_EQ(line, r.line);
        // From 100000000 on the size has nine or ten digits and widens its column, giving 45 or 46
        // characters.
        if (r.size < 100000000) {
            EXPECT_EQ(line.size(), 44u);
        }
    }
}

TEST(text_line, a_name_without_terminator_stops_at_its_field) {
    std::uint8_t fields[22];
    // No byte is zero, so only the width of the name field can stop the copy.
    std::memset(fields, 'A', sizeof fields);
    fields[0] = 0;
    char line[64];
    int n = format_text_line(fields, line);
    EXPECT_EQ(std::string(line + 3, 9), "AAAAAAAA ");
    // The size is 'A' bytes too: 0x41414141 is 1094795585, ten digits, which makes the line longer
    // than 44.
    EXPECT_GE(n, 44);
}

TEST(text_line, two_digits_with_a_leading_zero_and_never_a_third) {
    struct row {
        std::uint16_t value;
        const char* text;
    };
    for (row r :
         {row{0, "00"}, row{7, "07"}, row{9, "09"}, row{10, "10"}, row{59, "59"}, row{99, "99"}, row{107, "07"}}) {
        // The x fill makes the comparison fail unless a terminator follows the second digit.
        char text[4] = {'x', 'x', 'x', 'x'};
        two_digits(r.value, text);
        EXPECT_STREQ(text, r.text) << r.value;
    }
}

TEST(text_line, twelve_hour_clock_and_two_digit_years) {
    struct row {
        std::uint16_t time;
        const char* text;
    };
    // Hour 0 and hour 12 both read 12, and 13 reads 01. The seconds of 23:59:58 are dropped, not
    // rounded up.
    for (row r :
         {row{packed_time(0, 5), "1205am"}, row{packed_time(1, 0), "0100am"}, row{packed_time(11, 59), "1159am"},
          row{packed_time(12, 0), "1200pm"}, row{packed_time(12, 30), "1230pm"}, row{packed_time(13, 1), "0101pm"},
          row{packed_time(13, 7), "0107pm"}, row{packed_time(23, 59, 58), "1159pm"}}) {
        char text[8];
        format_time(r.time, text);
        EXPECT_STREQ(text, r.text);
    }
    struct date_row {
        std::uint16_t date;
        const char* text;
    };
    // 2107 is the last year the packed form can hold, and only its last two digits show.
    for (date_row r : {date_row{packed_date(1987, 5, 14), "051487"}, date_row{packed_date(1985, 1, 1), "010185"},
                       date_row{packed_date(2003, 10, 9), "100903"}, date_row{packed_date(1999, 12, 31), "123199"},
                       date_row{packed_date(2000, 1, 1), "010100"}, date_row{packed_date(2107, 12, 31), "123107"}}) {
        char text[8];
        format_date(r.date, text);
        EXPECT_STREQ(text, r.text);
    }
}

}  // namespace
