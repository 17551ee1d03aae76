/*
 * Checks drawing, text, fills, raster copies and tones of a workstation, mostly by working out the
 * expected pixels a slower way and comparing them with the framebuffer. Expected colours come from
 * pattern words, glyph bits, a copy of the earlier picture, or the one-pixel rule put. Attributes,
 * clip box and sound setting persist in the workstation between calls, so loops set what they
 * depend on before drawing and often restore the pixels from a saved copy. In the raster tests an
 * empty raster_view names the screen, while one with an address names a bitmap in real memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "host/graphics_services/fonts.h"
#include "host/graphics_services/patterns.h"
#include "host/graphics_services/pixel_modes.h"
#include "host/graphics_services/rasters.h"
#include "host/graphics_services/workstation.h"

namespace host {
namespace {

// The declaration order carries the set-up: the workstation needs the memory, and fb refers to the
// workstation's own frame. Assigning to fb.pixels therefore changes the live screen. The default
// mode gives 640 x 480 pixels in 16 colours, which the tests assume when they index with y * 640 +
// x.
struct screen_fixture : ::testing::Test {
    real_memory memory;
    workstation ws{memory, {}};
    framebuffer& fb = ws.frame();

    // Paints every pixel with a colour that depends on its place.
    void paint_varied() {
        // Neighbouring pixels get different colours, so a copy that is off by one shows up: (10,
        // 10) gives 100 & 15 = 4 and (11, 10) gives 108 & 15 = 12.
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) fb.at(x, y) = std::uint8_t((x * 7 + y * 3 + (x ^ y)) & 15);
    }
    // The saved picture must be no larger than the frame, since its size alone bounds the loop
    // over both.
    int count_changed(const std::vector<std::uint8_t>& before) const {
        int n = 0;
        for (std::size_t i = 0; i < before.size(); ++i) n += before[i] != fb.pixels[i];
        return n;
    }
};

TEST(fonts, every_visible_code_page_437_character_has_a_glyph_in_both_sizes) {
    // Codes 0 and 255 lie outside the loop and 32 is skipped, because these are blank in the code
    // page. A glyph is one byte per row, so a single non-zero byte proves that something is drawn.
    for (const bitmap_font* f : {&normal_font(), &small_font()}) {
        for (int code = 1; code < 255; ++code) {
            if (code == 32) continue;
            const std::uint8_t* g = f->glyph(std::uint8_t(code));
            bool inked = false;
            for (int r = 0; r < f->height; ++r) inked |= g[r] != 0;
            EXPECT_TRUE(inked) << "code " << code << " in the " << f->height << "-row font";
        }
        const std::uint8_t* space = f->glyph(' ');
        for (int r = 0; r < f->height; ++r) EXPECT_EQ(space[r], 0);
    }
}

TEST(fonts, double_line_box_characters_differ_from_single_line_ones) {
    // 0xC9 double top-left corner, 0xDA single top-left corner.
    const bitmap_font& f = normal_font();
    EXPECT_FALSE(std::equal(f.glyph(0xC9), f.glyph(0xC9) + f.height, f.glyph(0xDA)));
    EXPECT_EQ(cp437_unicode()[7], U'\u2022');
}

// Fills drawn a row at a time give every pixel the one-pixel-at-a-time rule
// gives: for every writing mode, every interior and style, boxes and clips
// on and off the 8- and 16-pixel grids, on both screen kinds.
TEST(fills, every_mode_pattern_and_clip_matches_filling_pixel_by_pixel) {
    struct box {
        int x1, y1, x2, y2;
    };
    // The boxes are picked by how their edges fall on the groups of 8 and 16 pixels: 3 to 4 lies
    // inside one group, 7 to 8 straddles a boundary, 8 to 15 fills a group exactly, and 623 is the
    // last pixel of its group. One box has its corners reversed.
    const box boxes[] = {{0, 0, 639, 479},
                         {3, 5, 4, 5},
                         {7, 1, 8, 30},
                         {8, 2, 15, 17},
                         {9, 0, 30, 3},
                         {1, 1, 1, 1},
                         {100, 7, 116, 9},
                         {623, 470, 639, 479},
                         {40, 40, 20, 20},
                         // the whole width: past 16 rows, copied from the rows above
                         {0, 5, 639, 40},
                         {0, 3, 639, 12},
                         {0, 7, 639, 479}};
    // The second clip cuts through groups on both sides, and the third leaves a single column.
    // With that one the box from x = 7 to 8 has no visible pixel, so the screen must stay as it
    // was.
    const box clips[] = {{0, 0, 639, 479}, {5, 3, 27, 12}, {9, 0, 9, 479}};
    std::vector<std::pair<int, int>> fills = {{0, 1}, {1, 1}};
    // Runs one past the last pattern style, so that a style out of range is also checked against
    // what pattern_for gives for it.
    for (int style = 1; style <= pattern_style_count + 1; ++style) fills.push_back({fill_interiors::pattern, style});
    for (int style = 1; style <= hatch_style_count; ++style) fills.push_back({fill_interiors::hatch, style});
    for (int colours : {16, 2}) {
        real_memory memory;
        workstation ws(memory, {640, 480, colours});
        framebuffer& fb = ws.frame();
        std::uint8_t mask = colours == 2 ? 1 : 15;
        std::vector<std::uint8_t> start(fb.pixels.size());
        // A scrambled background without a short repeat, so that a row copied from the wrong place
        // does not match by chance. For i = 1 the shift gives 324027, and masking leaves colour
        // 11, or 1 on the two-colour screen.
        for (std::size_t i = 0; i < start.size(); ++i) start[i] = std::uint8_t((i * 2654435761u >> 13) & mask);
        for (int mode = 1; mode <= 4; ++mode)
            for (auto [interior, style] : fills)
                for (const box& c : clips)
                    for (const box& b : boxes) {
                        // Pixels, attributes and clip are all set again for each case, as the
                        // previous fill changed the first and the workstation keeps the others.
                        fb.pixels = start;
                        ws.attributes() = {};
                        ws.attributes().write_mode = mode;
                        ws.attributes().fill_interior = interior;
                        ws.attributes().fill_style = style;
                        ws.attributes().fill_colour = 3;
                        ws.set_clip(true, {c.x1, c.y1, c.x2, c.y2});
                        ws.fill_rectangle({b.x1, b.y1, b.x2, b.y2});
                        std::vector<std::uint8_t> expected = start;
                        const fill_pattern& pattern = pattern_for(interior, style);
                        // Colour 3 does not exist on a two-colour screen; there the fill must come
                        // out in colour 1.
                        std::uint8_t ink = colours == 2 ? 1 : 3;
                        for (int y = std::max({std::min(b.y1, b.y2), c.y1, 0});
                             y <= std::min(std::max(b.y1, b.y2), c.y2); ++y)
                            for (int x = std::max(std::min(b.x1, b.x2), c.x1);
                                 x <= std::min(std::max(b.x1, b.x2), c.x2); ++x)
                                put(expected[std::size_t(y) * 640 + x], pattern[y & 15] & (0x8000 >> (x & 15)), mode,
                                    ink);
                        ASSERT_EQ(fb.pixels, expected)
                            << "colours " << colours << " mode " << mode << " interior " << interior << " style "
                            << style << " box " << b.x1 << "," << b.y1 << " clip " << c.x1 << "," << c.y1;
                    }
    }
}

TEST_F(screen_fixture, text_fills_the_rows_above_its_reference_line) {
    ws.attributes().write_mode = write_modes::transparent;
    std::vector<std::uint16_t> block = {0xDB, 0xDB};  // full blocks: every pixel of the cell
    ws.text({100, 50}, block);
    for (int y = 30; y < 70; ++y)
        for (int x = 90; x < 126; ++x) {
            // The reference point is the left end of the line just below the text: with 16-row
            // cells, y = 50 means rows 34 to 49. The loops reach beyond the cells on all four
            // sides to catch stray pixels.
            bool inside = y >= 50 - 16 && y < 50 && x >= 100 && x < 116;
            EXPECT_EQ(fb.at(x, y), inside ? 1 : 0) << x << "," << y;
        }
}

// Text in every writing mode, whole glyphs and glyphs cut by the clip box,
// against the glyph's own bits.
TEST_F(screen_fixture, text_in_the_four_writing_modes_whole_and_clipped) {
    // In exclusive or the ink does not matter: set bits turn the background into its complement.
    // Reverse transparent puts the ink on the clear bits and leaves the set ones alone.
    struct row {
        int mode;
        std::uint8_t on_result, off_result;  // background 6, ink 4
    };
    const std::vector<std::uint16_t> text = {'A', 'g', 0xB1};
    const bitmap_font& f = normal_font();
    for (row r :
         {row{write_modes::replace, 4, 0}, row{write_modes::transparent, 4, 6},
          row{write_modes::exclusive_or, complement_colour(6), 6}, row{write_modes::reverse_transparent, 6, 4}}) {
        for (bool clipped : {false, true}) {
            std::fill(fb.pixels.begin(), fb.pixels.end(), 6);
            ws.attributes().write_mode = r.mode;
            ws.attributes().text_colour = 4;
            // The clip box cuts the first glyph after 3 columns and the last before its end.
            ws.set_clip(clipped, {103, 0, 120, 479});
            ws.text({100, 40}, text);
            for (int y = 20; y < 44; ++y)
                for (int x = 96; x < 128; ++x) {
                    std::uint8_t expected = 6;
                    // Division rounds towards zero, so x = 96 to 99 also gives cell 0; the test x
                    // >= 100 below is what keeps those columns out. Columns 124 to 127 give cell
                    // 3, past the text.
                    int cell = (x - 100) / 8;
                    // The cells start at x = 100, 108 and 116. Clipped, the first glyph keeps its
                    // columns 3 to 7, the second is whole, and the third keeps its first five.
                    bool visible = !clipped || (x >= 103 && x <= 120);
                    if (x >= 100 && cell < 3 && y >= 40 - f.height && y < 40 && visible) {
                        // Row 0 of the glyph lies at y = 40 - height, and bit 0x80 is its left
                        // column; at x = 103 the mask is 0x80 >> 3 = 0x10.
                        bool on = f.glyph(std::uint8_t(text[std::size_t(cell)]))[y - (40 - f.height)] &
                                  (0x80 >> ((x - 100) % 8));
                        expected = on ? r.on_result : r.off_result;
                    }
                    ASSERT_EQ(fb.at(x, y), expected)
                        << "mode " << r.mode << (clipped ? " clipped" : "") << " at " << x << "," << y;
                }
        }
    }
}

TEST(workstation_modes, fonts_by_screen_height) {
    real_memory memory;
    struct row {
        screen_mode mode;
        int asked, cell_height;
    };
    // A request for 16 gets the 16-row cell on 400 and 480 lines but the 8-row cell on 200 lines.
    // The answer, not the request, tells a caller how much room a line of text takes.
    for (row r : {row{{640, 480, 16}, 16, 16}, row{{640, 480, 16}, 8, 8}, row{{640, 400, 2}, 16, 16},
                  row{{640, 200, 2}, 16, 8}, row{{640, 200, 2}, 8, 8}}) {
        workstation ws(memory, r.mode);
        text_size t = ws.set_text_height(r.asked);
        EXPECT_EQ(t.cell_height, r.cell_height) << r.mode.height << " lines, asked " << r.asked;
        EXPECT_EQ(t.char_height, t.cell_height);
        EXPECT_EQ(t.cell_width, 8);
    }
}

// Every writing mode against a pattern of set and clear bits over a coloured background.
TEST_F(screen_fixture, writing_modes_on_set_and_clear_pattern_bits) {
    struct row {
        int mode;
        std::uint8_t on_result, off_result;  // background 6, ink 4
    };
    for (row r :
         {row{write_modes::replace, 4, 0}, row{write_modes::transparent, 4, 6},
          row{write_modes::exclusive_or, complement_colour(6), 6}, row{write_modes::reverse_transparent, 6, 4}}) {
        std::fill(fb.pixels.begin(), fb.pixels.end(), 6);
        drawing_attributes& a = ws.attributes();
        a.write_mode = r.mode;
        a.fill_colour = 4;
        a.fill_interior = fill_interiors::pattern;
        a.fill_style = 4;  // the half-tone checkerboard
        ws.fill_rectangle({10, 10, 20, 20});
        const fill_pattern& p = pattern_for(fill_interiors::pattern, 4);
        for (int y = 10; y <= 20; ++y)
            for (int x = 10; x <= 20; ++x) {
                bool on = p[y & 15] & (0x8000 >> (x & 15));
                EXPECT_EQ(fb.at(x, y), on ? r.on_result : r.off_result) << "mode " << r.mode << " at " << x << "," << y;
            }
        // Both corners of a filled box belong to it, so x = 9 and x = 21 are the nearest columns
        // that must keep the background.
        EXPECT_EQ(fb.at(9, 10), 6);
        EXPECT_EQ(fb.at(21, 20), 6);
    }
}

TEST(patterns, grey_ramp_grows_darker_and_half_tone_is_a_checkerboard) {
    auto count = [](const fill_pattern& p) {
        int n = 0;
        for (std::uint16_t row : p) n += __builtin_popcount(row);
        return n;
    };
    // Styles 1 to 8 must each set strictly more bits than the one before; two equal neighbours
    // would fail as well.
    for (int style = 2; style <= 8; ++style)
        EXPECT_GT(count(pattern_for(fill_interiors::pattern, style)),
                  count(pattern_for(fill_interiors::pattern, style - 1)));
    const fill_pattern& half = pattern_for(fill_interiors::pattern, 4);
    for (int y = 0; y < 16; ++y) EXPECT_TRUE(half[y] == 0xAAAA || half[y] == 0x5555);
    // Alternating bits within a row would also fit vertical stripes; only rows of opposite phase
    // make a checkerboard.
    EXPECT_NE(half[0], half[1]);
    EXPECT_EQ(count(pattern_for(fill_interiors::hollow, 1)), 0);
    EXPECT_EQ(count(pattern_for(fill_interiors::solid, 1)), 256);
    // A style out of range is not an error: it falls back to style 1.
    EXPECT_EQ(pattern_for(fill_interiors::pattern, 99), pattern_for(fill_interiors::pattern, 1));
}

TEST_F(screen_fixture, clipping_keeps_drawing_inside_the_clip_box) {
    // Sorted, this box is columns 40 to 50 and rows 30 to 60, edges included.
    ws.set_clip(true, {50, 60, 40, 30});  // corners in any order
    ws.fill_rectangle({0, 0, 639, 479});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) EXPECT_EQ(fb.at(x, y), (x >= 40 && x <= 50 && y >= 30 && y <= 60) ? 1 : 0);
    // With the flag off the box is ignored. If the empty one were applied, the next fill could not
    // reach the far corner.
    ws.set_clip(false, {});
    ws.fill_rectangle({0, 0, 639, 479});
    EXPECT_EQ(fb.at(0, 0), 1);
    EXPECT_EQ(fb.at(639, 479), 1);
}

// An inversion as the desktop draws a selected text line: a solid fill in
// exclusive or with colour 1. White turns black and black white, each colour
// turns into its opposite, and the second fill gives every pixel back.
TEST(workstation_modes, exclusive_or_fill_turns_each_colour_into_its_opposite_and_back) {
    real_memory memory;
    for (screen_mode mode : {screen_mode{640, 480, 16}, screen_mode{640, 400, 2}, screen_mode{640, 200, 2}}) {
        workstation ws(memory, mode);
        framebuffer& fb = ws.frame();
        // Puts the colours side by side in the first row: 0 to 15 in sixteen colours, 0 and 1
        // alternating on a two-colour screen.
        for (int x = 0; x < 16; ++x) fb.at(x, 0) = std::uint8_t(x % mode.colours);
        std::vector<std::uint8_t> before = fb.pixels;
        drawing_attributes& a = ws.attributes();
        a.write_mode = write_modes::exclusive_or;
        a.fill_interior = fill_interiors::solid;
        // A solid interior has no use for the style; set to 7 here, it must still leave no gap in
        // the inverted row.
        a.fill_style = 7;
        a.fill_colour = 1;
        ws.fill_rectangle({0, 0, 15, 0});
        EXPECT_EQ(fb.at(0, 0), 1) << "white inverted, " << mode.height << " lines";
        EXPECT_EQ(fb.at(1, 0), 0) << "black inverted, " << mode.height << " lines";
        for (int x = 0; x < 16; ++x) {
            std::uint8_t was = before[std::size_t(x)];
            // In sixteen colours the opposite comes from complement_colour and not from flipping
            // four bits: 0 must become 1, where flipping would give 15.
            EXPECT_EQ(fb.at(x, 0), mode.colours == 2 ? was ^ 1 : complement_colour(was)) << "colour " << int(was);
        }
        ws.fill_rectangle({0, 0, 15, 0});
        EXPECT_EQ(fb.pixels, before) << mode.height << " lines";
    }
}

TEST_F(screen_fixture, exclusive_or_outline_touches_each_pixel_once_and_erases_when_drawn_again) {
    paint_varied();
    std::vector<std::uint8_t> before = fb.pixels;
    ws.attributes().write_mode = write_modes::exclusive_or;
    // Two segments meet at (60, 10). Drawn separately in exclusive or they would invert it twice
    // and give back the old colour, so the polyline has to treat its pixels as one set. The last
    // segment adds a slope, so the outline is not made of axis lines alone.
    std::vector<gs_point> outline = {{10, 10}, {60, 10}, {60, 40}, {10, 40}, {10, 10}, {35, 25}};
    for (int width : {1, 3}) {
        ws.attributes().line_width = width;
        ws.polyline(outline);
        // Corners are inverted, not inverted twice.
        EXPECT_EQ(fb.at(60, 10), complement_colour(before[10 * 640 + 60]));
        EXPECT_EQ(fb.at(10, 10), complement_colour(before[10 * 640 + 10]));
        ws.polyline(outline);
        // The second drawing must restore the whole picture, which also lets the next width start
        // from the same saved copy.
        EXPECT_EQ(count_changed(before), 0) << "width " << width;
    }
}

TEST_F(screen_fixture, line_patterns_start_at_the_left_end) {
    ws.attributes().line_type = 7;
    ws.attributes().line_pattern = 0x5555;
    ws.attributes().write_mode = write_modes::transparent;
    ws.polyline(std::vector<gs_point>{{40, 5}, {20, 5}});  // drawn from x = 20
    // The pattern is read from its top bit, and that of 0x5555 is clear, so x = 20 stays blank and
    // x = 21 is the first pixel drawn. Transparent mode leaves the gaps at 0.
    for (int x = 20; x <= 40; ++x) EXPECT_EQ(fb.at(x, 5), (x - 20) % 2 == 1 ? 1 : 0) << x;
    ws.attributes().line_type = 1;  // solid ignores the user pattern
    ws.polyline(std::vector<gs_point>{{20, 7}, {40, 7}});
    for (int x = 20; x <= 40; ++x) EXPECT_EQ(fb.at(x, 7), 1);
}

// Screen to memory and back, in both screen depths.
TEST(rasters, screen_to_memory_and_back_is_identical) {
    real_memory memory;
    for (screen_mode mode : {screen_mode{640, 480, 16}, screen_mode{640, 200, 2}}) {
        workstation ws(memory, mode);
        framebuffer& fb = ws.frame();
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) fb.at(x, y) = std::uint8_t((x * 5 + y * 11 + x * y) % fb.colours);
        std::vector<std::uint8_t> original = fb.pixels;
        raster_view screen{};
        // The size matches the rectangle copied: 92 - 13 + 1 = 80 columns and 46 - 7 + 1 = 40
        // rows. The plane count comes from the workstation, so the same code serves both depths.
        // Since x = 13 is not a multiple of 8, the pixels change their place within a byte on the
        // way.
        raster_view saved{0x30000, 80, 40, 5, 0, ws.planes()};  // 80 pixels in 5 words a line
        ws.copy_raster(3, screen, {13, 7, 92, 46}, saved, {0, 0, 79, 39});
        // Wiped between the two copies, so that what appears inside the rectangle came from memory
        // and whatever lies outside must be 0.
        std::fill(fb.pixels.begin(), fb.pixels.end(), 0);
        ws.copy_raster(3, saved, {0, 0, 79, 39}, screen, {13, 7, 92, 46});
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) {
                bool inside = x >= 13 && x <= 92 && y >= 7 && y <= 46;
                ASSERT_EQ(fb.at(x, y), inside ? original[y * fb.width + x] : 0) << x << "," << y;
            }
    }
}

// Screen rows into memory rasters and back, at offsets and widths that mix
// whole plane bytes with single pixels, in both formats: every pixel lands
// where reading it one by one finds it.
TEST(rasters, rows_of_memory_rasters_match_pixel_by_pixel) {
    real_memory memory;
    workstation ws(memory, {});
    framebuffer& fb = ws.frame();
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) fb.at(x, y) = std::uint8_t((x * 5 + y * 11 + x * y) & 15);
    const std::vector<std::uint8_t> original = fb.pixels;
    for (int format : {0, 1})
        for (int planes : {1, 4})
            for (int at : {0, 3, 8, 13})
                for (int w : {5, 16, 37}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "format " << format << " planes " << planes << " at " << at << " w " << w);
                    raster_view saved{0x30000, 64, 3, 4, format, planes};
                    // Room for 4 words of 2 bytes, 3 rows and 4 planes, 96 bytes, even when one
                    // plane is used. It is cleared for each case because pixels outside the copied
                    // columns are expected to read as 0.
                    std::vector<std::uint8_t> zero(4 * 2 * 3 * 4, 0);
                    memory.write_block(0x30000, zero.data(), std::uint32_t(zero.size()));
                    ws.copy_raster(3, raster_view{}, {21, 40, 21 + w - 1, 42}, saved, {at, 0, at + w - 1, 2});
                    memory_raster m(memory, saved);
                    // A raster of one plane keeps only the lowest bit of a colour: 6 is read back
                    // as 0 and 7 as 1.
                    std::uint8_t mask = std::uint8_t((1 << planes) - 1);
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < 64; ++x) {
                            bool inside = x >= at && x < at + w;
                            ASSERT_EQ(m.get(x, y),
                                      inside ? original[std::size_t(40 + y) * 640 + 21 + x - at] & mask : 0)
                                << x << "," << y;
                        }
                    // Back onto the screen in exclusive or: each copied pixel flips by itself.
                    fb.pixels = original;
                    // Operation 6 works on the bits of the colour values, unlike the exclusive-or
                    // writing mode, which takes the complement colour: source 3 over screen 6
                    // gives 5.
                    ws.copy_raster(6, saved, {at, 0, at + w - 1, 2}, raster_view{}, {300, 100, 300 + w - 1, 102});
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < w; ++x)
                            ASSERT_EQ(fb.at(300 + x, 100 + y),
                                      original[std::size_t(100 + y) * 640 + 300 + x] ^ m.get(at + x, y))
                                << x << "," << y;
                    fb.pixels = original;
                }
}

TEST(rasters, sixteen_logic_operations) {
    using rule = std::function<int(int, int)>;
    // The index is a truth table. Bit 0 of the operation is the result for s = 1, d = 1; bit 1 for
    // s = 1, d = 0; bit 2 for s = 0, d = 1; bit 3 for both 0. Operation 6 has bits 1 and 2 set,
    // which is s ^ d. Keep the order of the entries, as op indexes them directly.
    const std::array<rule, 16> rules = {
        [](int, int) { return 0; },
        [](int s, int d) { return s & d; },
        [](int s, int d) { return s & ~d; },
        [](int s, int) { return s; },
        [](int s, int d) { return ~s & d; },
        [](int, int d) { return d; },
        [](int s, int d) { return s ^ d; },
        [](int s, int d) { return s | d; },
        [](int s, int d) { return ~(s | d); },
        [](int s, int d) { return ~(s ^ d); },
        [](int, int d) { return ~d; },
        [](int s, int d) { return s | ~d; },
        [](int s, int) { return ~s; },
        [](int s, int d) { return ~s | d; },
        [](int s, int d) { return ~(s & d); },
        [](int, int) { return ~0; },
    };
    real_memory memory;
    workstation ws(memory, {});
    framebuffer& fb = ws.frame();
    // A 16 x 16 source of every colour pair: source colour by column, destination by row.
    raster_view source{0x30000, 16, 16, 1, 0, 4};
    memory_raster m(memory, source);
    ASSERT_TRUE(m.valid());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) m.set(x, y, std::uint8_t(x));
    for (int op = 0; op < 16; ++op) {
        // The destination is laid out again for each operation because the copy before overwrote
        // it; the source in memory is only read and can stay.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) fb.at(x, y) = std::uint8_t(y);
        ws.copy_raster(op, source, {0, 0, 15, 15}, raster_view{}, {0, 0, 15, 15});
        // The rules use int, so ~ also sets bits above the colour; masking with 15 brings the
        // result back to four planes.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(fb.at(x, y), rules[op](x, y) & 15) << "op " << op << " s " << x << " d " << y;
    }
}

TEST_F(screen_fixture, overlapping_screen_copies_move_the_picture) {
    paint_varied();
    std::vector<std::uint8_t> before = fb.pixels;
    struct row {
        int op, dx, dy;
    };
    // 203 pixels a row: whole groups of eight and a few over.
    for (row r :
         {row{3, 0, 16}, row{3, 0, -16}, row{3, 5, 0}, row{3, -5, 0}, row{7, 3, 2}, row{6, -3, -1}, row{6, 1, 0}}) {
        fb.pixels = before;
        ws.copy_raster(r.op, raster_view{}, {100, 100, 302, 199}, raster_view{},
                       {100 + r.dx, 100 + r.dy, 302 + r.dx, 199 + r.dy});
        for (int y = 100; y <= 199; ++y)
            for (int x = 100; x <= 302; ++x) {
                // Both operands come from the saved picture. Moving right by 5, pixel 105 receives
                // the old pixel 100, but 110 must still receive the old 105 and not the value just
                // written there. A copy in the wrong direction fails here.
                std::uint8_t s = before[y * 640 + x], d = before[(y + r.dy) * 640 + x + r.dx];
                std::uint8_t expected = r.op == 3 ? s : r.op == 7 ? std::uint8_t(s | d) : std::uint8_t(s ^ d);
                ASSERT_EQ(fb.at(x + r.dx, y + r.dy), expected)
                    << "op " << r.op << " " << r.dx << "," << r.dy << " at " << x << "," << y;
            }
    }
}

TEST_F(screen_fixture, copies_stay_inside_the_clip_box_and_the_memory_raster) {
    paint_varied();
    std::vector<std::uint8_t> before = fb.pixels;
    ws.set_clip(true, {0, 0, 319, 479});
    // Moving the right half over the left half: only columns left of 320 change.
    ws.copy_raster(3, raster_view{}, {300, 0, 639, 479}, raster_view{}, {0, 0, 339, 479});
    // Without the clip the copy would reach column 339, so columns 320 to 339 are where a leak
    // would show. Every 37th row is enough of a sample.
    for (int y = 0; y < 480; y += 37)
        for (int x = 320; x < 640; ++x) ASSERT_EQ(fb.at(x, y), before[y * 640 + x]);
    // A raster of 16 x 4 pixels takes at most that much, wherever it is asked to go.
    raster_view small{0x30000, 16, 4, 1, 0, 4};
    // The raster takes 4 rows of 2 bytes in 4 planes, 32 bytes, so the guard bytes begin right
    // behind it. The copy asks for 100 x 100 pixels from -5, overrunning the raster on all sides.
    std::vector<std::uint8_t> guard(64, 0xA5);
    memory.write_block(0x30000 + 32, guard.data(), 64);
    ws.copy_raster(3, raster_view{}, {0, 0, 99, 99}, small, {-5, -5, 94, 94});
    std::vector<std::uint8_t> after(64);
    memory.read_block(0x30000 + 32, after.data(), 64);
    EXPECT_EQ(after, guard);
}

TEST(rasters, transform_of_a_standard_bitmap_gives_device_bytes_in_place) {
    real_memory memory;
    workstation ws(memory, {});
    // Two lines of 32 pixels; word 0x8001 has its leftmost and rightmost pixels set.
    const std::uint8_t standard[] = {0x01, 0x80, 0x0F, 0x00, 0xF0, 0x00, 0x00, 0xFF};
    memory.write_block(0x30000, standard, sizeof standard);
    // Both views share one address, so the conversion must not overwrite a byte that it has yet to
    // read.
    raster_view src{0x30000, 32, 2, 2, 1, 1}, dst{0x30000, 32, 2, 2, 0, 1};
    ws.transform_raster(src, dst);
    std::uint8_t device[8];
    memory.read_block(0x30000, device, 8);
    const std::uint8_t expected_bytes[] = {0x80, 0x01, 0x00, 0x0F, 0x00, 0xF0, 0xFF, 0x00};
    EXPECT_TRUE(std::equal(device, device + 8, expected_bytes));
    // Drawn, the device bitmap shows the pixels the standard words meant.
    ws.copy_mono_raster(write_modes::replace, 1, 0, dst, {0, 0, 31, 1}, raster_view{}, {0, 0, 31, 1});
    const char* rows[] = {"10000000000000010000000000001111", "00000000111100001111111100000000"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(ws.frame().at(x, y), rows[y][x] - '0') << x << "," << y;
}

TEST_F(screen_fixture, mono_copy_in_the_four_writing_modes) {
    // One word: left eight pixels set.
    const std::uint8_t bits[] = {0xFF, 0x00};
    memory.write_block(0x30000, bits, 2);
    raster_view mono{0x30000, 16, 1, 1, 0, 1};
    struct row {
        int mode;
        std::uint8_t on_result, off_result;  // foreground 2, background 5, screen 6
    };
    // Background 5 appears only in replace mode; the other modes either keep screen colour 6,
    // complement it, or draw with foreground 2.
    for (row r :
         {row{write_modes::replace, 2, 5}, row{write_modes::transparent, 2, 6},
          row{write_modes::exclusive_or, complement_colour(6), 6}, row{write_modes::reverse_transparent, 6, 2}}) {
        std::fill(fb.pixels.begin(), fb.pixels.end(), 6);
        ws.copy_mono_raster(r.mode, 2, 5, mono, {0, 0, 15, 0}, raster_view{}, {100, 9, 115, 9});
        for (int x = 0; x < 16; ++x) EXPECT_EQ(fb.at(100 + x, 9), x < 8 ? r.on_result : r.off_result) << r.mode;
        // From the middle of the word: pixels 3 to 13.
        ws.copy_mono_raster(r.mode, 2, 5, mono, {3, 0, 13, 0}, raster_view{}, {200, 9, 210, 9});
        // Starting at source pixel 3 leaves five of the eight set pixels, so x = 0 to 4 are on and
        // 5 to 10 are off.
        for (int x = 0; x < 11; ++x) EXPECT_EQ(fb.at(200 + x, 9), x + 3 < 8 ? r.on_result : r.off_result) << r.mode;
        EXPECT_EQ(fb.at(211, 9), 6);
    }
}

// Mono copies onto the screen read the source's plane bytes directly; every
// pixel is what the unpacked source gives through the one-pixel rule, for
// each writing mode, both formats, one and four planes, any source offset
// and width, and a clip.
TEST_F(screen_fixture, mono_copies_onto_the_screen_match_the_unpacked_source) {
    constexpr far_address at = 0x30000;
    std::vector<std::uint8_t> bytes(4 * 3 * 2 * 5);  // up to 4 planes of 5 rows of 3 words
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 2654435761u >> 11);
    memory.write_block(at, bytes.data(), std::uint32_t(bytes.size()));
    struct part {
        int sx, w;
    };
    // Start and width are chosen around byte edges: 9 pixels are one more than a byte, 3 to 15
    // ends on an edge, and 7 to 8 takes one pixel from each of two bytes.
    const part parts[] = {{0, 48}, {0, 1}, {0, 8}, {0, 9}, {3, 13}, {8, 16}, {13, 33}, {7, 2}};
    for (int planes : {1, 4})
        for (int format : {0, 1})
            for (int mode = 0; mode <= 4; ++mode)
                for (part pt : parts)
                    for (int dx : {100, 203}) {
                        raster_view source{at, 48, 5, 3, format, planes};
                        memory_raster unpacked(memory, source);
                        paint_varied();
                        std::vector<std::uint8_t> expected = fb.pixels;
                        // Cuts the first two columns and the last of the five rows. Parts one or
                        // two pixels wide vanish altogether, and for them the picture must not
                        // change.
                        ws.set_clip(true, {dx + 2, 0, 639, 12});
                        ws.copy_mono_raster(mode, 2, 5, source, {pt.sx, 0, pt.sx + pt.w - 1, 4}, raster_view{},
                                            {dx, 9, dx + pt.w - 1, 13});
                        for (int y = 0; y < 4; ++y)  // rows 9 to 12 lie inside the clip
                            for (int x = std::max(0, 2); x < pt.w; ++x) {
                                std::uint8_t& pixel = expected[std::size_t(9 + y) * 640 + std::size_t(dx + x)];
                                // With four planes a source pixel counts as set if any of its
                                // planes has the bit, not just the first.
                                bool on = unpacked.get(pt.sx + x, y) != 0;
                                // Replace is worked out here because clear bits take background 5,
                                // while put is handed only the foreground.
                                if (mode == write_modes::replace)
                                    pixel = on ? 2 : 5;
                                else
                                    put(pixel, on, mode, 2);
                            }
                        ASSERT_TRUE(fb.pixels == expected) << "planes " << planes << " format " << format << " mode "
                                                           << mode << " from " << pt.sx << " width " << pt.w;
                    }
    ws.set_clip(false, {});
}

TEST_F(screen_fixture, rasters_outside_memory_are_refused) {
    paint_varied();
    std::vector<std::uint8_t> before = fb.pixels;
    // The offset leaves 0x100 bytes before the end of the segment, while the raster needs 40 words
    // x 480 rows x 4 planes, 153600 bytes. Such a copy is dropped as a whole, not cut down to the
    // part that fits.
    raster_view beyond{make_far(0xFFFF, 0xFF00), 640, 480, 40, 0, 4};
    ws.copy_raster(3, beyond, {0, 0, 639, 479}, raster_view{}, {0, 0, 639, 479});
    ws.copy_raster(3, raster_view{}, {0, 0, 639, 479}, beyond, {0, 0, 639, 479});
    EXPECT_EQ(count_changed(before), 0);
}

TEST_F(screen_fixture, tones_play_only_with_sound_on) {
    std::vector<unsigned> heard;
    ws.on_tone = [&](unsigned hz, unsigned) { heard.push_back(hz); };
    ws.tone(440, 3);
    ws.set_sound(false);
    // A tone asked for while the sound is off is lost, not held back: 880 appears neither in the
    // callback nor in the list after the sound returns.
    ws.tone(880, 3);
    ws.set_sound(true);
    ws.tone(660, 2);
    EXPECT_EQ(heard, (std::vector<unsigned>{440, 660}));
    EXPECT_EQ(ws.tones_played(), (std::vector<std::pair<unsigned, unsigned>>{{440, 3}, {660, 2}}));
}

}  // namespace
}  // namespace host
