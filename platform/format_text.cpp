/*
 * Expands a pattern into text while walking a list of 16-bit arguments: W and S take one word, L
 * takes two with the low word first.
 */
#include "platform/far_memory.h"
#include "platform/text.h"

namespace {
char* put_number(std::uint32_t value, char* out) {
    // Ten digits hold the largest value, 4294967295.
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n) *out++ = digits[--n];
    return out;
}
}  // namespace

void format_text(char* destination, const char* pattern, const std::uint16_t* arguments) {
    char* out = destination;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            *out++ = *p;
            continue;
        }
        char conversion = *++p;
        // Stops here because the loop's own step would move past the terminator.
        if (conversion == 0) break;
        if (conversion == 'W') {
            out = put_number(*arguments++, out);
        } else if (conversion == 'L') {
            std::uint32_t low = *arguments++;
            std::uint32_t high = *arguments++;
            out = put_number(low | (high << 16), out);
        } else if (conversion == 'S') {
            // A null near address adds no text but still uses up its argument word.
            if (const char* text = near_pointer(*arguments++)) out = copy_text(text, out) - 1;
        } else if (conversion == '%') {
            *out++ = '%';
        }
    }
    *out = 0;
}
