// Host texts in the PC's character set: what each UTF-8 character becomes.
#include <gtest/gtest.h>

#include "host/machine/code_page_437.h"

namespace {

TEST(code_page_437, utf8_characters_become_their_codes_or_a_question_mark) {
    struct row {
        const char* what;
        std::string utf8, cp437;
    } rows[] = {
        {"ASCII", "my letter.txt", "my letter.txt"},
        {"accented letters", "caf\xC3\xA9 \xC3\x84rger",
         "caf\x82 \x8E"
         "rger"},
        {"a Greek letter and a box line", "\xCE\xB1\xE2\x94\x80", "\xE0\xC4"},
        {"characters the code page lacks", "\xE6\x97\xA5\xF0\x9F\x98\x80.txt", "??.txt"},
        {"control characters", "a\tb\x7F", "a?b?"},
        {"bytes that are not UTF-8", "\xFF\xC3(\xC0\xAF\xED\xA0\x80", "?\?(?\?\?"},
        {"a character cut short at the end", "ab\xE2\x94", "ab?"},
    };
    for (const row& r : rows) EXPECT_EQ(host::cp437_from_utf8(r.utf8), r.cp437) << r.what;
}

}  // namespace
