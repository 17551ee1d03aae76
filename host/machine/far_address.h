#pragma once
// Far addresses of the simulated real-mode machine: offset in the low word,
// segment in the high word, linear address = segment * 16 + offset.
#include <cstdint>

namespace host {

using far_address = std::uint32_t;

constexpr std::uint32_t real_memory_size = 1u << 20;  // 1 MiB address space

constexpr far_address make_far(std::uint16_t segment, std::uint16_t offset) {
    return (far_address(segment) << 16) | offset;
}
constexpr std::uint16_t far_segment(far_address a) { return std::uint16_t(a >> 16); }
constexpr std::uint16_t far_offset(far_address a) { return std::uint16_t(a & 0xFFFF); }

// Linear address of a far address; may exceed 1 MiB (FFFF:FFFF), callers check.
constexpr std::uint32_t linear_of(far_address a) { return std::uint32_t(far_segment(a)) * 16u + far_offset(a); }

// The normalised far address of a linear address (offset 0 to 15).
constexpr far_address far_of_linear(std::uint32_t linear) {
    return make_far(std::uint16_t(linear >> 4), std::uint16_t(linear & 15));
}

}  // namespace host
