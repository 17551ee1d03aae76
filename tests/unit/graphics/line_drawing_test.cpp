// Lines drawn a row span at a time against the same lines drawn a pixel at
// a time, which is the way lines of every other slope are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/graphics_services/line_drawing.h"
#include "host/graphics_services/patterns.h"
#include "host/graphics_services/workstation.h"

namespace host {
namespace {

struct line_style {
    int type;
    std::uint16_t user;
};

std::vector<std::vector<gs_point>> axis_shapes(int w, int h) {
    return {
        {{5, 20}, {300, 20}},                                       // left to right
        {{300, 24}, {5, 24}},                                       // right to left: the pattern still starts at x = 5
        {{40, 3}, {40, 150}},                                       // downwards
        {{44, 150}, {44, 3}},                                       // upwards
        {{100, 100}},                                               // a lone point
        {{20, 30}, {619, 30}, {619, 180}, {20, 180}, {20, 30}},     // a closed outline, as a rubber band
        {{50, 50}, {50, 50}, {120, 50}, {120, 90}},                 // with a segment of no length
        {{10, 60}, {90, 60}, {37, 60}, {37, 20}, {37, 95}},         // back over itself out of pattern step
        {{150, 70}, {250, 70}, {200, 70}, {200, 20}, {200, 120}},   // crossing itself
        {{300, 100}, {400, 100}, {400, 102}, {300, 102}},           // pens overlapping side by side
        {{-30, -1}, {w + 1, -1}, {w + 1, h}, {-30, h}, {-30, -1}},  // just outside the screen
        {{-1, 10}, {-1, 100}, {-1000, 100}},                        // left of the screen
        {{-30001, 150},
         {30000, 150},
         {30000, 151},
         {-30001, 151}},                // far beyond both sides: the pattern keeps its step
        {{320, -29999}, {320, 29998}},  // far beyond top and bottom
    };
}

TEST(line_drawing, axis_lines_match_the_pixel_at_a_time_drawing) {
    const std::vector<line_style> styles = {{1, 0}, {7, 0x5555}, {7, 0xAAAA}, {3, 0}, {7, 0}};
    const int modes[] = {write_modes::replace, write_modes::transparent, write_modes::exclusive_or,
                         write_modes::reverse_transparent};
    for (screen_mode depth : {screen_mode{640, 480, 16}, screen_mode{640, 200, 2}}) {
        real_memory memory;
        workstation ws(memory, depth);
        framebuffer& fb = ws.frame();
        const std::uint8_t mask = depth.colours == 2 ? 1 : 15;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) fb.at(x, y) = std::uint8_t((x * 7 + y * 3 + (x ^ y)) & mask);
        const std::vector<std::uint8_t> painted = fb.pixels;
        framebuffer reference = fb;
        const std::vector<std::vector<gs_point>> shapes = axis_shapes(fb.width, fb.height);
        for (bool clipped : {false, true}) {
            ws.set_clip(clipped, {400, 140, 30, 25});  // corners either way round
            gs_box visible = clipped ? gs_box{30, 25, 400, 140} : gs_box{0, 0, fb.width - 1, fb.height - 1};
            for (std::size_t shape = 0; shape < shapes.size(); ++shape) {
                const std::vector<gs_point>& points = shapes[shape];
                ASSERT_TRUE(axis_aligned(points)) << "shape " << shape;
                for (int mode : modes)
                    for (const line_style& style : styles)
                        for (int width : {1, 3, 5})
                            for (int colour : {0, 6}) {
                                drawing_attributes& a = ws.attributes();
                                a.write_mode = mode;
                                a.line_type = style.type;
                                a.line_pattern = style.user;
                                a.line_width = width;
                                a.line_colour = colour;
                                ws.polyline(points);
                                line_pen pen{pen_width(width), line_type_pattern(style.type, style.user), mode,
                                             std::uint8_t(colour == 0          ? 0
                                                          : depth.colours == 2 ? 1
                                                                               : colour)};
                                draw_lines_per_pixel(reference, line_cover(visible, pen.width, points), pen, points);
                                if (fb.pixels != reference.pixels) {
                                    auto at =
                                        std::mismatch(fb.pixels.begin(), fb.pixels.end(), reference.pixels.begin());
                                    std::size_t i = std::size_t(at.first - fb.pixels.begin());
                                    ADD_FAILURE()
                                        << depth.colours << " colours, shape " << shape << ", mode " << mode
                                        << ", pattern " << line_type_pattern(style.type, style.user) << ", width "
                                        << width << ", colour " << colour << (clipped ? ", clipped" : "")
                                        << ": first difference at (" << i % fb.width << ", " << i / fb.width << ")";
                                    reference.pixels = fb.pixels;
                                }
                            }
            }
        }
        // The comparisons above were of lines that drew.
        EXPECT_NE(fb.pixels, painted);
    }
}

TEST(line_drawing, sloped_lines_are_not_taken_for_axis_lines) {
    EXPECT_TRUE(axis_aligned(std::vector<gs_point>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_FALSE(axis_aligned(std::vector<gs_point>{{0, 0}, {10, 0}, {11, 10}}));
    EXPECT_FALSE(axis_aligned(std::vector<gs_point>{{0, 0}, {1, 1}}));
}

}  // namespace
}  // namespace host
