/*
 * Gives planar images in real memory a one-byte-per-pixel face and converts them between the two
 * byte orders. The constructor checks the view and takes the pointer once; after that the
 * accessors do no bounds checks, so callers must test valid() and clip first. Row transfers move
 * whole plane bytes through spread and gather, and fall back to get and set at unaligned ends.
 */
#include "host/graphics_services/rasters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace host {
namespace {

constexpr int max_planes = 4;

// Call only after usable has passed: a negative count would turn into a huge unsigned one. One
// plane of 2 words by 32 rows takes 128 bytes.
std::uint32_t raster_bytes(const raster_view& v) {
    return std::uint32_t(v.planes) * std::uint32_t(v.words_per_line) * 2u * std::uint32_t(v.height);
}

bool usable(const raster_view& v) {
    return v.width > 0 && v.height > 0 && v.words_per_line > 0 && v.planes >= 1 && v.planes <= max_planes;
}

// A plane byte (bit 7 leftmost) spread to eight pixel bytes of 0 or 1, the
// leftmost pixel lowest in memory.
constexpr std::array<std::uint64_t, 256> make_spread() {
    std::array<std::uint64_t, 256> spread{};
    // For example 0x81 becomes 0x0100000000000001: bit 7 lands in byte 0 and bit 0 in byte 7.
    for (unsigned b = 0; b < 256; ++b)
        for (int x = 0; x < 8; ++x)
            if (b & (0x80u >> x)) spread[b] |= std::uint64_t(1) << (8 * x);
    return spread;
}
constexpr std::array<std::uint64_t, 256> spread = make_spread();

// The other way: bit `plane` of eight pixel bytes gathered into one plane
// byte. The multiplication puts bit 0 of pixel byte i at bit 63 - i, and no
// two partial products meet, so nothing carries.
inline std::uint8_t gather(std::uint64_t pixels, int plane) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    // The mask drops the other planes' bits before multiplying. A lone 1 in byte 0 yields 0x80, a
    // lone 1 in byte 7 yields 0x01.
    return std::uint8_t((((pixels >> plane) & ones) * 0x8040201008040201ull) >> 56);
}

}  // namespace

memory_raster::memory_raster(real_memory& memory, const raster_view& view) {
    if (!usable(view)) return;
    bytes_ = memory.pointer(view.address, raster_bytes(view));
    // The width may not run past the stored words: 20 pixels on one word per line become 16.
    width_ = std::min(view.width, view.words_per_line * 16);
    height_ = view.height;
    words_per_line_ = view.words_per_line;
    planes_ = view.planes;
    standard_ = view.format == 1;
}

std::uint8_t memory_raster::get(int x, int y) const {
    std::uint8_t value = 0, bit = std::uint8_t(0x80 >> (x & 7));
    for (int p = 0; p < planes_; ++p)
        if (bytes_[byte_of(x, y, p)] & bit) value |= std::uint8_t(1 << p);
    return value;
}

void memory_raster::set(int x, int y, std::uint8_t value) {
    std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
    for (int p = 0; p < planes_; ++p) {
        std::uint8_t& b = bytes_[byte_of(x, y, p)];
        // Clear bits are written too, and value bits above the last plane are dropped: 5 on two
        // planes is stored as 1.
        b = (value >> p & 1) ? std::uint8_t(b | bit) : std::uint8_t(b & ~bit);
    }
}

void memory_raster::read_row(int x, int y, int n, std::uint8_t* out) const {
    int i = 0;
    while (i < n) {
        int at = x + i;
        // With x = 5 and n = 14, pixels 5 to 7 go singly, 8 to 15 as one byte per plane, and 16 to
        // 18 singly.
        if ((at & 7) == 0 && n - i >= 8) {
            std::uint64_t pixels = 0;
            // Each spread byte is 0 or 1 and p is at most 3, so the shift stays inside its byte
            // and planes do not mix.
            for (int p = 0; p < planes_; ++p) pixels |= spread[bytes_[byte_of(at, y, p)]] << p;
            std::memcpy(out + i, &pixels, 8);
            i += 8;
        } else {
            out[i++] = get(at, y);
        }
    }
}

void memory_raster::write_row(int x, int y, int n, const std::uint8_t* in) {
    int i = 0;
    while (i < n) {
        int at = x + i;
        if ((at & 7) == 0 && n - i >= 8) {
            std::uint64_t pixels;
            std::memcpy(&pixels, in + i, 8);
            for (int p = 0; p < planes_; ++p) bytes_[byte_of(at, y, p)] = gather(pixels, p);
            i += 8;
        } else {
            set(at, y, in[i++]);
        }
    }
}

bool transform_memory_raster(real_memory& memory, const raster_view& source, const raster_view& destination) {
    if (!usable(source) || !usable(destination)) return false;
    const std::uint8_t* from = memory.pointer(source.address, raster_bytes(source));
    std::uint8_t* to = memory.pointer(destination.address, raster_bytes(destination));
    if (!from || !to) return false;
    bool swap = (source.format == 1) != (destination.format == 1);
    // Works from a copy because the two may overlap; swapping in place would overwrite a word's
    // second byte source before it was read.
    std::vector<std::uint8_t> copy(from, from + raster_bytes(source));
    // Only the part common to both is written; further planes, rows or words of the destination
    // keep their bytes.
    int planes = std::min(source.planes, destination.planes);
    int rows = std::min(source.height, destination.height);
    int words = std::min(source.words_per_line, destination.words_per_line);
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* s = copy.data() + (std::size_t(p) * source.height + y) * source.words_per_line * 2;
            std::uint8_t* d = to + (std::size_t(p) * destination.height + y) * destination.words_per_line * 2;
            for (int w = 0; w < words; ++w) {
                d[2 * w] = swap ? s[2 * w + 1] : s[2 * w];
                d[2 * w + 1] = swap ? s[2 * w] : s[2 * w + 1];
            }
        }
    return true;
}

}  // namespace host
