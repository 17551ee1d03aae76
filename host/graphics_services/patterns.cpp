/*
 * Turns small yes-or-no rules on pixel coordinates into 16 x 16 bit patterns, and picks the
 * pattern or line mask that a drawing attribute asks for. The rules are sampled through from_rule
 * when a table is first asked for. The tables are static, so the references pattern_for hands out
 * stay good for later fills. Table order is the style numbering, so moving a rule changes what a
 * style draws.
 */
#include "host/graphics_services/patterns.h"

#include <vector>

namespace host {
namespace {

using pixel_rule = bool (*)(int x, int y);

// Samples the rule at all 256 positions; x = 0 lands in bit 15 and x = 15 in bit 0. A rule has to
// repeat every 16 pixels, or seams show where the pattern tiles.
fill_pattern from_rule(pixel_rule on) {
    fill_pattern p{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (on(x, y)) p[y] |= std::uint16_t(0x8000 >> x);
    return p;
}

// 4 x 4 ordered dither: a pixel is set when its threshold is below the
// number of set pixels wanted in every 16.
constexpr int dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// Count 8 sets thresholds 0 to 7: x = 0 and 2 in row 0, x = 1 and 3 in row 1, a checkerboard.
// Count 16 sets everything.
template <int Count>
bool grey(int x, int y) {
    return dither[y & 3][x & 3] < Count;
}

bool bricks(int x, int y) { return (y & 7) == 7 || ((y & 7) < 4 ? (x & 7) == 0 : (x & 7) == 4); }
bool diagonal_bricks(int x, int y) { return ((x + y) & 7) == 0 || (((x - y) & 7) == 0 && (x & 4) == 0); }
bool grid(int x, int y) { return (x & 7) == 0 || (y & 7) == 0; }
bool large_checks(int x, int y) { return ((x >> 2) + (y >> 2)) & 1; }
// The limit 3 takes in the diagonal neighbours (1 + 1 = 2) but not a distance of two (4), so each
// dot is a 3 x 3 block.
bool large_dots(int x, int y) {
    int cx = (x & 7) - 3, cy = (y & 7) - 3;
    return cx * cx + cy * cy <= 3;
}
bool weave(int x, int y) { return ((x & 7) < 4) == ((y & 7) < 4) ? (y & 1) == 0 : (x & 1) == 0; }
bool zigzag(int x, int y) {
    int phase = x & 7;
    int rise = phase < 4 ? phase : 7 - phase;
    return (y & 7) == rise;
}
bool diamonds(int x, int y) {
    int cx = (x & 7) - 4, cy = (y & 7) - 4;
    return (cx < 0 ? -cx : cx) + (cy < 0 ? -cy : cy) == 3;
}

template <int Step>
bool diagonals(int x, int y) {
    return ((x + y) % Step) == 0;
}
template <int Step>
bool reverse_diagonals(int x, int y) {
    // Adding 16 keeps the operand positive (x = 0, y = 15 gives 1) and moves no line, 16 being a
    // multiple of both steps used.
    return ((x - y + 16) % Step) == 0;
}
template <int Step>
bool horizontals(int, int y) {
    return y % Step == 0;
}
template <int Step>
bool verticals(int x, int) {
    return x % Step == 0;
}
template <int Step>
bool crossed(int x, int y) {
    return x % Step == 0 || y % Step == 0;
}
template <int Step>
bool crossed_diagonals(int x, int y) {
    return diagonals<Step>(x, y) || reverse_diagonals<Step>(x, y);
}

const std::vector<fill_pattern>& patterns() {
    static const std::vector<fill_pattern> table = [] {
        std::vector<fill_pattern> t;
        for (pixel_rule r : {grey<1>, grey<2>, grey<4>, grey<8>, grey<10>, grey<12>, grey<14>, grey<16>, bricks,
                             diagonal_bricks, grid, large_checks, large_dots, weave, zigzag, diamonds})
            t.push_back(from_rule(r));
        return t;
    }();
    return table;
}

// The number of rules must match hatch_style_count, which pattern_for trusts as its index limit;
// the same holds for patterns() and pattern_style_count.
const std::vector<fill_pattern>& hatches() {
    static const std::vector<fill_pattern> table = [] {
        std::vector<fill_pattern> t;
        for (pixel_rule r :
             {diagonals<8>, reverse_diagonals<8>, horizontals<8>, verticals<8>, crossed<8>, crossed_diagonals<8>,
              diagonals<4>, reverse_diagonals<4>, horizontals<4>, verticals<4>, crossed<4>, crossed_diagonals<4>})
            t.push_back(from_rule(r));
        return t;
    }();
    return table;
}

}  // namespace

// Style 1 is entry 0, and styles such as 0 or 17 also give entry 0. An unknown interior comes out
// solid.
const fill_pattern& pattern_for(int interior, int style) {
    static const fill_pattern all_set = [] {
        fill_pattern p;
        p.fill(0xFFFF);
        return p;
    }();
    static const fill_pattern all_clear{};
    switch (interior) {
        case fill_interiors::hollow:
            return all_clear;
        case fill_interiors::pattern:
            return patterns()[style >= 1 && style <= pattern_style_count ? style - 1 : 0];
        case fill_interiors::hatch:
            return hatches()[style >= 1 && style <= hatch_style_count ? style - 1 : 0];
        default:
            return all_set;
    }
}

std::uint16_t line_type_pattern(int type, std::uint16_t user) {
    switch (type) {
        case 2:
            return 0xFFF0;
        case 3:
            return 0xCCCC;
        case 4:
            return 0xFF18;
        case 5:
            return 0xFF00;
        case 6:
            return 0xFC66;
        case 7:
            return user;
        default:
            return 0xFFFF;
    }
}

}  // namespace host
