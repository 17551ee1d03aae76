#pragma once
// The shell's drawing layer over the graphics services: the screen metrics
// derived once after the workstation opens, remembered settings so a
// repeated setting costs no call, and the few drawing routines the shell
// needs (dotted drag outlines, text, raster copies, icon conversion, filled
// boxes, clipping).
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/rect.h"

struct screen_metrics {
    std::int16_t width, height;  // the screen in pixels
    std::int16_t planes;
    std::int16_t cell_w, cell_h;  // the normal character cell
    std::int16_t small_cell_w, small_cell_h;
    std::int16_t box_w, box_h;  // box_h = cell_h + 3, the menu bar's height
    rect clip;                  // the current clip rectangle
    rect screen_rect;           // (0, 0, width, height)
    rect desk_rect;             // the screen below the menu bar
};

screen_metrics& metrics();

// Right after gs_open_workstation: fills the metrics, selects the normal
// text height and sets solid one-pixel user-pattern lines.
void gs_setup_screen();

// Sends the writing mode and the text (text_flag 1) or line colour only
// when they differ from the last ones sent. Integer-in word 0 is kept.
void gs_set_mode_color(std::int16_t text_flag, std::int16_t mode, std::int16_t colour);
// Fill interior, fill style and text height, each sent only when it changes.
void gs_set_fill(std::int16_t interior, std::int16_t style);
void gs_select_text_height(std::int16_t height);

// One closed outline of n points (at most 10) moved by (dx, dy), dotted so
// that exclusive-or drawing of the same outline twice erases it.
void gs_drag_outline(std::int16_t dx, std::int16_t dy, std::int16_t n, const std::int16_t* points);

// The integer-in list, where callers put the characters for gs_draw_text.
std::int16_t* gs_text_array();
far_address gs_text_array_address();
// Font 3: the normal height, with y the top of the text; any other font:
// the current height, y the reference line of the services.
void gs_draw_text(std::int16_t font, std::int16_t x, std::int16_t y, std::int16_t n);

// Copies w x h pixels between rasters (address 0 is the screen; bytes per
// line describe a memory raster), with logic operation `mode` when
// foreground is -1, otherwise as a one-plane raster in writing mode `mode`
// with the two colours. The pointer is hidden during the copy.
void gs_copy_area(far_address source, std::int16_t sx, std::int16_t sy, std::int16_t source_bytes_per_line,
                  far_address destination, std::int16_t dx, std::int16_t dy, std::int16_t destination_bytes_per_line,
                  std::int16_t w, std::int16_t h, std::int16_t mode, std::int16_t foreground, std::int16_t background);
void gs_screen_copy(std::int16_t mode, std::int16_t sx, std::int16_t sy, std::int16_t dx, std::int16_t dy,
                    std::int16_t w, std::int16_t h);
// The same for a caller that keeps the pointer hidden around the copy and
// what it draws after it (a scroll), so it is not hidden twice.
void gs_screen_copy_pointer_hidden(std::int16_t mode, std::int16_t sx, std::int16_t sy, std::int16_t dx,
                                   std::int16_t dy, std::int16_t w, std::int16_t h);

// Standard one-plane bitmap to the device format; the two may be one memory.
void gs_convert_image(far_address source, std::int16_t source_bytes_per_line, far_address destination,
                      std::int16_t destination_bytes_per_line, std::int16_t height);

void gs_fill_box(std::int16_t mode, std::int16_t interior, std::int16_t style, std::int16_t x, std::int16_t y,
                 std::int16_t w, std::int16_t h);

// Remembers the clip; a width or height of 0 turns clipping off. -> 1.
std::int16_t gs_clip_rect(const rect& r);
void gs_get_clip_rect(rect& out);
