/*
 * Converts between host pointers and segment:offset addresses in the machine's real-mode memory,
 * and reads, writes and copies through them. set_near_segment must supply the data segment before
 * near addresses work; until then every item counts as lying outside it. The segment's host base
 * is looked up for each conversion, so no host pointer is kept here.
 */
#include "platform/far_memory.h"

#include <cstring>

#include "host/machine/machine.h"

namespace {
host::real_memory& memory() { return host::current_machine().memory; }

std::uint16_t segment_of_near = 0;
std::uint32_t size_of_near = 0;

// Host pointer of the data segment's first byte, or nullptr before a start.
std::uint8_t* segment_base() {
    return segment_of_near ? memory().pointer(host::make_far(segment_of_near, 0), size_of_near) : nullptr;
}

// Offset of an item in the data segment, or -1 when it lies elsewhere.
long segment_offset(const void* item) {
    std::uint8_t* base = segment_base();
    auto* p = static_cast<const std::uint8_t*>(item);
    // The end is exclusive: with a size of 0x1000 the last item offset is 0x0FFF. Offset 0 is a
    // valid result, hence -1 for elsewhere.
    if (!base || p < base || p >= base + size_of_near) return -1;
    return long(p - base);
}
}  // namespace

void set_near_segment(std::uint16_t segment, std::uint32_t size) {
    segment_of_near = segment;
    size_of_near = size;
}

std::uint16_t near_segment() { return segment_of_near; }

far_address far_address_of(const void* item) {
    long offset = segment_offset(item);
    // Keeps the data segment as the segment half, so segment 0x2000 and offset 0x0123 give
    // 0x20000123 rather than a normalised address.
    if (offset >= 0) return host::make_far(segment_of_near, std::uint16_t(offset));
    return memory().far_of(item).value_or(0);
}

far_address far_from_segment(std::uint16_t segment) { return host::make_far(segment, 0); }

std::uint16_t far_segment_of(far_address address) { return host::far_segment(address); }

std::uint8_t* far_pointer(far_address address, std::uint32_t length) { return memory().pointer(address, length); }

std::uint16_t near_offset_of(const void* item) {
    long offset = segment_offset(item);
    // Offset 0 is the null near address, so even an item at the segment's first byte yields null;
    // near_pointer refuses 0 to match.
    return offset > 0 ? std::uint16_t(offset) : 0;
}

char* near_pointer(std::uint16_t offset) {
    std::uint8_t* base = segment_base();
    if (!base || offset == 0 || offset >= size_of_near) return nullptr;
    return reinterpret_cast<char*>(base + offset);
}

void far_copy_bytes(unsigned count, far_address source, far_address destination) {
    // Both ranges are resolved before a byte moves, so a copy happens whole or not at all; memmove
    // allows them to overlap.
    auto* from = memory().pointer(source, count);
    auto* to = memory().pointer(destination, count);
    if (from && to) std::memmove(to, from, count);
}

void far_copy_words(unsigned count, far_address source, far_address destination) {
    far_copy_bytes(2 * count, source, destination);
}

// Strings are walked by linear address, so a text may run across a
// paragraph boundary of its far address.
unsigned far_copy_string(far_address source, far_address destination) {
    auto& m = memory();
    std::uint32_t from = host::linear_of(source), to = host::linear_of(destination);
    // The terminator is stored before it is tested, so it is copied but not counted: "AB" writes 3
    // bytes and returns 2.
    for (unsigned length = 0;; ++length) {
        auto* s = m.linear_pointer(from + length);
        auto* d = m.linear_pointer(to + length);
        if (!s || !d) return length;
        *d = *s;
        if (*s == 0) return length;
    }
}

unsigned far_string_to_words(far_address source, far_address destination) {
    auto& m = memory();
    std::uint32_t from = host::linear_of(source), to = host::linear_of(destination);
    for (unsigned count = 0;; ++count) {
        auto* s = m.linear_pointer(from + count);
        // The destination advances two bytes for each source byte, low byte first: "AB" becomes
        // 0x41, 0, 0x42, 0 and returns 2.
        auto* d = m.linear_pointer(to + 2 * count, 2);
        if (!s || *s == 0 || !d) return count;
        d[0] = *s;
        d[1] = 0;
    }
}

std::uint8_t far_read_byte(far_address address) { return memory().read8(address); }
std::uint16_t far_read_word(far_address address) { return memory().read16(address); }
std::uint32_t far_read_long(far_address address) { return memory().read32(address); }
void far_write_word(far_address address, std::uint16_t value) { memory().write16(address, value); }
void far_write_long(far_address address, std::uint32_t value) { memory().write32(address, value); }
