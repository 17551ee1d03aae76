/*
 * Backs the 1 MiB address space with one heap block and turns far addresses into host pointers
 * under a range check. The typed reads and writes and the block copies go through pointer, which
 * ends in linear_pointer, so their bounds rule stands in one place; read_string walks the bytes
 * with its own check. Words are put together byte by byte, so the byte order of the host does not
 * matter.
 */
#include "host/machine/real_memory.h"

#include <cstdlib>
#include <new>

namespace host {

// calloc hands a block this large over as fresh pages of the system, which
// are zero already: the megabyte is not written at start, and the pages the
// shell never touches are never mapped at all.
real_memory::real_memory() : bytes_(static_cast<std::uint8_t*>(std::calloc(real_memory_size, 1))) {
    if (!bytes_) throw std::bad_alloc();
}

// The block comes from calloc and must go back through free; the default deleter of unique_ptr
// would use delete[].
void real_memory::release::operator()(std::uint8_t* p) const { std::free(p); }

std::uint8_t* real_memory::linear_pointer(std::uint32_t linear, std::uint32_t length) {
    // Subtracting rather than adding keeps a huge length from wrapping round. Length 0 at the very
    // end of memory passes and gives the one-past-the-end pointer.
    if (linear > real_memory_size || length > real_memory_size - linear) return nullptr;
    return bytes_.get() + linear;
}

std::uint8_t* real_memory::pointer(far_address a, std::uint32_t length) { return linear_pointer(linear_of(a), length); }

const std::uint8_t* real_memory::pointer(far_address a, std::uint32_t length) const {
    return const_cast<real_memory*>(this)->pointer(a, length);
}

bool real_memory::contains(const void* p, std::size_t length) const {
    auto* b = static_cast<const std::uint8_t*>(p);
    return b >= bytes_.get() && length <= real_memory_size && b + length <= bytes_.get() + real_memory_size;
}

std::optional<far_address> real_memory::far_of(const void* p) const {
    // contains with length 0 also accepts the one-past-the-end pointer, which has no far address,
    // so it is ruled out here.
    if (!contains(p, 0) || static_cast<const std::uint8_t*>(p) == bytes_.get() + real_memory_size) return std::nullopt;
    auto linear = std::uint32_t(static_cast<const std::uint8_t*>(p) - bytes_.get());
    return far_of_linear(linear);
}

std::uint8_t real_memory::read8(far_address a) const {
    auto* p = pointer(a, 1);
    return p ? *p : 0;
}
std::uint16_t real_memory::read16(far_address a) const {
    auto* p = pointer(a, 2);
    // The bytes 0x34, 0x12 give 0x1234. A word that starts on the last byte of memory reads as 0,
    // not as half a value.
    return p ? std::uint16_t(p[0] | (p[1] << 8)) : 0;
}
std::uint32_t real_memory::read32(far_address a) const {
    auto* p = pointer(a, 4);
    return p ? std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                   (std::uint32_t(p[3]) << 24)
             : 0;
}
bool real_memory::write8(far_address a, std::uint8_t v) {
    auto* p = pointer(a, 1);
    if (!p) return false;
    *p = v;
    return true;
}
bool real_memory::write16(far_address a, std::uint16_t v) {
    auto* p = pointer(a, 2);
    // Tested before the first store, so a word is written whole or not at all.
    if (!p) return false;
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    return true;
}
bool real_memory::write32(far_address a, std::uint32_t v) {
    auto* p = pointer(a, 4);
    if (!p) return false;
    for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
    return true;
}

std::string real_memory::read_string(far_address a, std::size_t limit) const {
    std::string out;
    std::uint32_t linear = linear_of(a);
    // The limit is tested first and the address before the byte is read, so a text without a
    // terminator is cut, never read past the end.
    while (out.size() < limit && linear < real_memory_size && bytes_[linear] != 0)
        out.push_back(char(bytes_[linear++]));
    return out;
}

bool real_memory::write_string(far_address a, const std::string& text) {
    auto* p = pointer(a, std::uint32_t(text.size() + 1));
    if (!p) return false;
    std::memcpy(p, text.c_str(), text.size() + 1);
    return true;
}

bool real_memory::read_block(far_address a, void* out, std::uint32_t length) const {
    auto* p = pointer(a, length);
    if (!p) return false;
    std::memcpy(out, p, length);
    return true;
}

bool real_memory::write_block(far_address a, const void* in, std::uint32_t length) {
    auto* p = pointer(a, length);
    if (!p) return false;
    std::memcpy(p, in, length);
    return true;
}

}  // namespace host
