#pragma once
// The two icon image files as the build compiled them from resources/icons
// (library korvane_icon_data), for the host to install into the system
// folder: KORVHI.ICN for screens of more than 300 lines, KORVLO.ICN for the
// others.
#include <cstdint>
#include <span>

namespace host {
std::span<const std::uint8_t> built_icon_file_high();
std::span<const std::uint8_t> built_icon_file_low();
}  // namespace host
