#pragma once
// Where things live in the simulated 1 MiB.
#include <cstdint>

namespace host::memory_map {

constexpr std::uint32_t interrupt_table = 0x00000;  // 256 vectors of 4 bytes
constexpr std::uint32_t code_area = 0x00500;        // resident native entry points
constexpr std::uint32_t code_area_end = 0x01000;
constexpr std::uint32_t code_entry_size = 16;
constexpr std::uint32_t services_area = 0x01000;  // the services' own data (resources)
constexpr std::uint32_t services_area_end = 0x20000;
constexpr std::uint16_t arena_first_segment = 0x2000;  // first memory control block
constexpr std::uint16_t arena_end_segment = 0xA000;    // 640 KiB

}  // namespace host::memory_map
