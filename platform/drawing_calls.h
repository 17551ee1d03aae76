#pragma once
// One function for each graphics-services operation the shell uses, built
// on gs_call. Values go into the default lists (gs_lists()); operations
// that take more points than they are given as arguments (polyline, the
// raster copies) read the points the caller has put into the point-in list,
// and text reads its characters from the integer-in list, one a word.
#include <cstdint>

#include "platform/graphics_calls.h"

namespace gs_op {
constexpr std::uint16_t escape = 5, polyline = 6, text = 8, text_height = 12, line_type = 15, line_width = 16,
                        line_color = 17, text_color = 22, fill_interior = 23, fill_style = 24, write_mode = 32,
                        open_workstation = 100, close_workstation = 101, copy_raster = 109, transform_raster = 110,
                        line_pattern = 113, fill_rectangle = 114, copy_mono_raster = 121, set_clip = 129;
}

// Open answers: 45 integer-out and 12 point-out words, kept for the run.
struct gs_open_answers {
    std::int16_t integer_out[45];
    std::int16_t point_out[12];
};
gs_open_answers& gs_open_results();

// Opens the screen workstation on the handle ws_screen_info gave; the
// returned handle is used by every later call.
std::int16_t gs_open_workstation(std::int16_t screen_handle);
void gs_close_workstation();

// Point-out words 0-3 receive character width, height, cell width and height.
void gs_text_height(std::int16_t height);
void gs_line_type(std::int16_t type);
void gs_line_width(std::int16_t width);
void gs_line_pattern(std::uint16_t pattern);
void gs_line_color(std::int16_t colour);
void gs_text_color(std::int16_t colour);
void gs_write_mode(std::int16_t mode);
void gs_fill_interior(std::int16_t interior);
void gs_fill_style(std::int16_t style);

// The first n points of the point-in list.
void gs_polyline(std::uint16_t n);
// The first n words of the integer-in list at (x, y).
void gs_text(std::int16_t x, std::int16_t y, std::uint16_t n);
// Source and destination corners in point-in words 0-7; descriptors as gs_set_raster left them.
void gs_copy_raster(std::int16_t mode);
void gs_copy_mono_raster(std::int16_t mode, std::int16_t foreground, std::int16_t background);
void gs_transform_raster(far_address source, far_address destination);
void gs_fill_rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gs_set_clip(std::int16_t on, std::int16_t x1 = 0, std::int16_t y1 = 0, std::int16_t x2 = 0, std::int16_t y2 = 0);
// Escape `sub_function` with `count` integers (a, b); -> integer-out word 0.
std::int16_t gs_escape(std::int16_t sub_function, std::uint16_t count, std::int16_t a = 0, std::int16_t b = 0);
