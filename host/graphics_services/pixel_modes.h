#pragma once
// One pixel under a writing mode, shared by every drawing operation.
#include <array>
#include <cstdint>

#include "host/graphics_services/workstation.h"

namespace host {

// The opposite colour of each palette entry (see complement_colour).
inline constexpr std::array<std::uint8_t, 16> opposite_colour = {1, 0, 5, 7, 6, 2, 4, 3, 9, 8, 13, 15, 14, 10, 12, 11};

// `on` is the pattern, glyph or source bit. Exclusive or turns the pixel
// into its opposite colour; on the two-colour screens that is the flip of
// its one bit.
inline void put(std::uint8_t& pixel, bool on, int mode, std::uint8_t ink) {
    switch (mode) {
        case write_modes::transparent:
            if (on) pixel = ink;
            break;
        case write_modes::exclusive_or:
            if (on) pixel = opposite_colour[pixel & 15];
            break;
        case write_modes::reverse_transparent:
            if (!on) pixel = ink;
            break;
        default:
            pixel = on ? ink : 0;
            break;
    }
}

}  // namespace host
