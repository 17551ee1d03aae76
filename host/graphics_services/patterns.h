#pragma once
// Fill patterns and line styles. A fill pattern is 16 rows of 16 pixels
// (bit 15 leftmost), laid on the screen's own grid so neighbouring fills
// join without seams.
#include <array>
#include <cstdint>

namespace host {

namespace fill_interiors {
constexpr int hollow = 0, solid = 1, pattern = 2, hatch = 3;
}

using fill_pattern = std::array<std::uint16_t, 16>;

// Pattern styles 1-16: 1-8 a grey ramp from sparse dots (1) through the
// half-tone checkerboard (4) to solid (8), then bricks, diagonal bricks,
// grid, large checks, large dots, weave, zigzag and diamonds. Hatch styles
// 1-12: diagonals, reverse diagonals, horizontals, verticals, crossed,
// crossed diagonals, the same six again drawn twice as dense. Out-of-range
// styles fall back to style 1.
constexpr int pattern_style_count = 16, hatch_style_count = 12;

// The pattern of an interior and style: all set for solid, all clear for hollow.
const fill_pattern& pattern_for(int interior, int style);

// Line types 1-6: solid, long dash, dotted, dash-dot, dash, dash-dot-dot;
// 7 is the caller's own pattern (`user`). Others are solid.
std::uint16_t line_type_pattern(int type, std::uint16_t user);

}  // namespace host
