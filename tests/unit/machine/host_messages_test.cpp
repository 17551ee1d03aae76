// Messages on standard error show control bytes and broken UTF-8 escaped.
#include <gtest/gtest.h>

#include "host/machine/host_messages.h"

namespace host {
namespace {

// Escaping goes byte by byte, so a rejected character of two bytes shows two escapes: C2 9B is
// U+009B, a control, and becomes \xc2\x9b, while C2 A0 is U+00A0 and passes unchanged. F4 90 80 80
// would be U+110000, just past the last code point. The NUL row gives its length of 8, since a
// plain literal would end at the NUL.
TEST(host_messages, controls_and_bytes_that_are_not_utf8_are_escaped) {
    struct row {
        const char* what;
        std::string text, shown;
    };
    const row rows[] = {
        {"plain text and DOS paths", "unknown key 'F11' in C:\\KORVANE", "unknown key 'F11' in C:\\KORVANE"},
        {"C0 controls, DEL and a NUL", std::string("a\x01\tb\x7F\n\0c", 8), "a\\x01\\x09b\\x7f\\x0a\\x00c"},
        {"a terminal's escape sequence", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"UTF-8 names stay readable", "caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80"},
        {"C1 controls written as UTF-8",
         "\xC2\x9B"
         "2J \xC2\xA0",
         "\\xc2\\x9b2J \xC2\xA0"},
        {"lone, overlong and cut sequences", "\xFF\xC0\xAF \xE0\x80\x80 \xE2\x94",
         "\\xff\\xc0\\xaf \\xe0\\x80\\x80 \\xe2\\x94"},
        {"surrogates and past U+10FFFF", "\xED\xA0\x80 \xF4\x90\x80\x80", "\\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
    };
    for (const row& r : rows) EXPECT_EQ(escaped_for_terminal(r.text), r.shown) << r.what;
}

}  // namespace
}  // namespace host
