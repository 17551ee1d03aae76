#pragma once
// Polylines on the framebuffer. Every pixel a line's pen covers is decided
// once (pattern on, pattern off) and written once, so joints and wide pens
// do not cancel in exclusive or. The pattern (bit 15 first) starts afresh
// at the left end of each segment, the top end of a vertical one.
//
// Two ways to draw the same pixels: one a pixel at a time for lines of any
// slope, and one a row span at a time for polylines whose segments are all
// horizontal or vertical (outlines, frames, rubber bands).
#include <cstdint>
#include <span>

#include "host/display/framebuffer.h"
#include "host/graphics_services/workstation.h"

namespace host {

struct line_pen {
    int width = 1;  // odd: a square of that side centred on the line
    std::uint16_t pattern = 0xFFFF;
    int write_mode = write_modes::replace;
    std::uint8_t ink = 1;
};

// The pen side for a requested line width: 1 to 99, odd (even ones one less).
int pen_width(int line_width);

// What a polyline may touch: its points' box widened by half the pen,
// within `visible`. Empty (x1 > x2 or y1 > y2) when nothing of it shows.
gs_box line_cover(gs_box visible, int width, std::span<const gs_point> points);

// True when every segment is horizontal or vertical (or a single point).
bool axis_aligned(std::span<const gs_point> points);

// Both draw only inside `cover`, which line_cover gave for the same pen and points.
void draw_lines_per_pixel(framebuffer& fb, gs_box cover, const line_pen& pen, std::span<const gs_point> points);
// For axis_aligned points only.
void draw_axis_lines(framebuffer& fb, gs_box cover, const line_pen& pen, std::span<const gs_point> points);

}  // namespace host
