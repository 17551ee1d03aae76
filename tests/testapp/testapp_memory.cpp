/*
 * Serves the test program's far memory from one DOS block: app_memory_start takes it, app_place
 * moves a mark through it, and the string functions build on that. app_log formats locally and
 * copies into a line buffer reserved at the start, because dos_write takes a far address.
 */
#include "tests/testapp/testapp_memory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/dos_calls.h"

namespace {
struct block {
    far_address base = 0;
    std::uint32_t used = 0, size = 0;
    far_address line = 0;
};
// Set afresh at every start of the program.
block heap;
constexpr std::uint32_t line_bytes = 160;
}  // namespace

bool app_memory_start(std::uint32_t bytes) {
    heap = {};
    heap.base = dos_alloc(bytes);
    if (!heap.base) return false;
    heap.size = bytes;
    // Base and size must be set first, since app_place checks both.
    heap.line = app_place(line_bytes);
    return true;
}

far_address app_place(std::uint32_t bytes) {
    // Rounds up to a word: 5 used bytes place the next record at 6. A refusal leaves the mark
    // unmoved.
    std::uint32_t at = (heap.used + 1) & ~1u;
    if (!heap.base || at + bytes > heap.size) return 0;
    heap.used = at + bytes;
    far_address a = host::far_of_linear(host::linear_of(heap.base) + at);
    if (std::uint8_t* p = far_pointer(a, bytes)) std::memset(p, 0, bytes);
    return a;
}

far_address app_buffer(std::uint32_t capacity, const char* text) {
    far_address a = app_place(capacity);
    // The place comes zero-filled, so the copy stays ended by a NUL.
    if (std::uint8_t* p = far_pointer(a, capacity))
        std::memcpy(p, text, std::min<std::size_t>(std::strlen(text), capacity - 1));
    return a;
}

far_address app_string(const char* text) { return app_buffer(std::uint32_t(std::strlen(text)) + 1, text); }

void app_log(const char* format, ...) {
    char text[line_bytes];
    va_list args;
    va_start(args, format);
    // Two bytes stay free for the line end; a longer text is cut.
    int n = std::vsnprintf(text, sizeof text - 2, format, args);
    va_end(args);
    if (n < 0) return;
    std::size_t length = std::strlen(text);
    text[length++] = '\r';
    text[length++] = '\n';
    std::uint8_t* p = far_pointer(heap.line, line_bytes);
    if (!p) return;
    std::memcpy(p, text, length);
    dos_write(1, std::uint16_t(length), heap.line);
}
