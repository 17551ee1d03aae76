#pragma once
// Memory rasters in the two formats and the sixteen logic operations.
//
// Standard format: each plane is `height` rows of `words_per_line` 16-bit
// words stored low byte first, bit 15 of a word its leftmost pixel.
// Device format: the same words stored high byte first, so every byte holds
// eight pixels with bit 7 leftmost, as display memory does. A one-plane
// raster takes the same bytes in both formats, which lets a bitmap be
// converted where it lies. Planes follow one another; plane p holds bit p of
// each pixel's colour index.
#include <cstdint>

#include "host/graphics_services/workstation.h"

namespace host {

// Logic operation `op` (0-15) of source and destination bits: bit
// (3 - (2 * s + d)) of `op` is the result for source bit s and destination
// bit d, so 0 clears, 3 copies, 6 is exclusive or, 7 or, 12 not source, 15 sets.
constexpr std::uint8_t logic_op(int op, std::uint8_t s, std::uint8_t d) {
    std::uint8_t r = 0;
    if (op & 8) r |= std::uint8_t(~s & ~d);
    if (op & 4) r |= std::uint8_t(~s & d);
    if (op & 2) r |= std::uint8_t(s & ~d);
    if (op & 1) r |= std::uint8_t(s & d);
    return r;
}

// A checked view of a memory raster: pixel values are the colour index bits
// of its planes.
class memory_raster {
public:
    // Fails (valid() false) when the descriptor's sizes are unusable or its
    // bytes do not lie inside the address space.
    memory_raster(real_memory& memory, const raster_view& view);

    bool valid() const { return bytes_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    int planes() const { return planes_; }
    std::uint8_t mask() const { return std::uint8_t((1u << planes_) - 1); }

    std::uint8_t get(int x, int y) const;
    void set(int x, int y, std::uint8_t value);

    // Pixels x to x + n - 1 of row y, one colour index a byte, out of and
    // into the planes; inside the raster only. Eight pixels that fill one
    // byte of each plane go at once.
    void read_row(int x, int y, int n, std::uint8_t* out) const;
    void write_row(int x, int y, int n, const std::uint8_t* in);
    // Pixels x to x + 7 of row y (x a multiple of 8, inside the raster) as
    // one byte, bit 7 leftmost: a bit set where the pixel is not 0.
    std::uint8_t set_bits(int x, int y) const;

private:
    std::size_t byte_of(int x, int y, int plane) const;

    std::uint8_t* bytes_ = nullptr;
    int width_ = 0, height_ = 0, words_per_line_ = 0, planes_ = 1;
    bool standard_ = false;
};

// In the header: a mono copy asks for every eight pixels of an icon.
inline std::size_t memory_raster::byte_of(int x, int y, int plane) const {
    std::size_t plane_bytes = std::size_t(words_per_line_) * 2 * height_;
    std::size_t at = plane * plane_bytes + std::size_t(y) * words_per_line_ * 2;
    // Standard words keep their high byte (the left eight pixels) second.
    std::size_t in_word = standard_ ? ((x & 15) < 8 ? 1 : 0) : ((x & 15) < 8 ? 0 : 1);
    return at + std::size_t(x >> 4) * 2 + in_word;
}

inline std::uint8_t memory_raster::set_bits(int x, int y) const {
    std::uint8_t bits = 0;
    for (int p = 0; p < planes_; ++p) bits |= bytes_[byte_of(x, y, p)];
    return bits;
}

// Reorders the words of a raster between the standard and the device format
// (the operation is its own inverse). Source and destination may overlap.
bool transform_memory_raster(real_memory& memory, const raster_view& source, const raster_view& destination);

}  // namespace host
