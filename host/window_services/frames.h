#pragma once
// Window frames: which parts a window has, where each part lies for a given
// outline, the outline of a work area and back, what a point on a frame hits,
// and the drawing of a frame through the screen workstation.
//
// Geometry. Every part is a box whose one-pixel edges it shares with its
// neighbours and with the window's border, so drawing each box's edges draws
// all the separating lines. The title bar and the info line are `box_h` high
// and sit at the top; the vertical scroll column is `box_w` wide at the right,
// the horizontal scroll row `box_h` high at the bottom; the size box is their
// corner. The work area is what is left inside the border.
#include <cstdint>
#include <span>
#include <string>

#include "host/window_services/visible_rects.h"

namespace host {
class workstation;
}

namespace host::windows {

// The parts bits of create (100) and calc (108); 0xFFFF asks for all of them.
namespace parts {
constexpr std::uint16_t title = 0x0001;
constexpr std::uint16_t mover = 0x0002;
constexpr std::uint16_t close = 0x0004;
constexpr std::uint16_t full = 0x0008;
constexpr std::uint16_t info = 0x0010;
constexpr std::uint16_t size = 0x0020;
constexpr std::uint16_t up_arrow = 0x0040;
constexpr std::uint16_t down_arrow = 0x0080;
constexpr std::uint16_t vertical_slider = 0x0100;
constexpr std::uint16_t left_arrow = 0x0200;
constexpr std::uint16_t right_arrow = 0x0400;
constexpr std::uint16_t horizontal_slider = 0x0800;
constexpr std::uint16_t all = 0xFFFF;
// Parts that need the title bar, the right column and the bottom row.
constexpr std::uint16_t in_title_bar = title | mover | close | full;
constexpr std::uint16_t in_right_column = up_arrow | down_arrow | vertical_slider | size;
constexpr std::uint16_t in_bottom_row = left_arrow | right_arrow | horizontal_slider;
}  // namespace parts

// Sizes taken from the screen's normal character cell.
struct frame_metrics {
    int cell_w = 8, cell_h = 16;
    int box_w = 19, box_h = 19;  // a frame part: title bar height, scroll column width
    int bar_h = 19;              // the menu bar at the top of the screen
};
frame_metrics metrics_for_screen(int screen_width, int screen_height);

// One window's parts for one outline. Empty rectangles stand for absent parts.
struct frame_layout {
    ws_rect outline, work;
    ws_rect title_bar, close_box, full_box, title_area;
    ws_rect info_line;
    ws_rect up_arrow, down_arrow, vertical_track;
    ws_rect left_arrow, right_arrow, horizontal_track;
    ws_rect size_box;
};
frame_layout layout_frame(const ws_rect& outline, std::uint16_t parts, const frame_metrics& m);

// Calc: the work area of an outline, and the outline of a work area.
ws_rect work_of_outline(const ws_rect& outline, std::uint16_t parts, const frame_metrics& m);
ws_rect outline_of_work(const ws_rect& work, std::uint16_t parts, const frame_metrics& m);
// The smallest outline that still shows every part.
int minimum_width(std::uint16_t parts, const frame_metrics& m);
int minimum_height(std::uint16_t parts, const frame_metrics& m);

// The slider thumb inside a track, from the 0-1000 size and position. A size
// below 0 (the default) gives the smallest thumb.
ws_rect thumb_rect(const ws_rect& track, bool vertical, int size, int position, const frame_metrics& m);
// The 0-1000 position of a thumb whose leading edge is `offset` pixels into
// the track's free length; rounds to the nearest value.
int thumb_position(const ws_rect& track, const ws_rect& thumb, bool vertical, int offset);

enum class frame_part {
    none,
    work,
    title,
    close,
    full,
    info,
    size,
    up_arrow,
    down_arrow,
    vertical_track,
    vertical_thumb,
    left_arrow,
    right_arrow,
    horizontal_track,
    horizontal_thumb,
    border,
};
struct slider_values {
    int h_size = -1, v_size = -1, h_position = 0, v_position = 0;
};
// What the point hits on a window with this layout; `none` outside the outline.
frame_part hit_frame(const frame_layout& f, std::uint16_t parts, const slider_values& s, const frame_metrics& m, int x,
                     int y);

// What a frame shows.
struct frame_look {
    std::string title, info;
    bool top = false;
    slider_values sliders;
};

// Draws the frame (border and parts, not the work area) inside each of the
// clip rectangles, saving and restoring the workstation's attributes.
void draw_frame(workstation& ws, const frame_layout& f, std::uint16_t parts, const frame_look& look,
                const frame_metrics& m, std::span<const ws_rect> clips);
// Fills the rectangles white (a work area about to be redrawn by its program).
void clear_rects(workstation& ws, std::span<const ws_rect> rects);

}  // namespace host::windows
