#pragma once
// The screen workstation: every drawing operation of the graphics services,
// on the framebuffer, with the attribute state of one workstation. The wire
// dispatcher (interrupt 0xEF, CX = 0x473) decodes the shell's parameter block
// into these calls; the window services call them directly to draw frames,
// menus and dialogs, saving and restoring `attributes()` around their work so
// the shell's remembered settings stay true.
//
// Coordinates are screen pixels; rectangles here are inclusive corner boxes
// as on the wire. Colour indices: 0 white, 1 black, 2 red, 3 green, 4 blue,
// 5 cyan, 6 yellow, 7 magenta, 8 light grey, 9 dark grey, 10-15 the darker
// variants; on the two-colour screens only 0 and 1 exist (others map to 1).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/display/framebuffer.h"
#include "host/machine/far_address.h"
#include "host/machine/real_memory.h"

namespace host {

struct screen_mode {
    int width = 640, height = 480, colours = 16;
};

struct gs_point {
    int x = 0, y = 0;
};

struct gs_box {  // inclusive corners
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The colour opposite to palette entry `index`, the one exclusive-or
// drawing turns it into: white and black, red and cyan, green and magenta,
// blue and yellow, the two greys, and the dark variants likewise. Applied
// twice it gives the colour back.
std::uint8_t complement_colour(std::uint8_t index);

namespace write_modes {
constexpr int replace = 1, transparent = 2, exclusive_or = 3, reverse_transparent = 4;
}

// A raster as the wire's raster descriptor gives it. Address 0 is the screen.
struct raster_view {
    far_address address = 0;
    int width = 0, height = 0, words_per_line = 0;
    int format = 0;  // 0 device, 1 standard
    int planes = 1;
};

struct drawing_attributes {
    int write_mode = write_modes::replace;
    int line_type = 1;
    std::uint16_t line_pattern = 0xFFFF;
    int line_width = 1;
    int line_colour = 1;
    int text_colour = 1;
    int fill_colour = 1;
    int fill_interior = 1;  // 0 hollow, 1 solid, 2 pattern, 3 hatch
    int fill_style = 1;
    int text_cell_height = 16;  // the current font: 8 (small) or 16 (normal)
    bool clip_on = false;
    gs_box clip{};
};

struct text_size {
    int char_width = 8, char_height = 16, cell_width = 8, cell_height = 16;
};

class workstation {
public:
    workstation(real_memory& memory, screen_mode mode);
    ~workstation();
    workstation(const workstation&) = delete;
    workstation& operator=(const workstation&) = delete;

    const screen_mode& mode() const;
    framebuffer& frame();
    drawing_attributes& attributes();
    // Bits of a pixel: 4 on the colour screen, 1 on the two-colour ones.
    int planes() const;
    // The sizes of the current font (attributes().text_cell_height).
    text_size current_text_size() const;

    // Called after any change to the framebuffer (presenters redraw).
    std::function<void()> on_frame_changed;
    // Called for each tone that is to be played (sound on).
    std::function<void(unsigned hz, unsigned ticks)> on_tone;

    // Text: selects the font nearest the requested cell height (the 8 x 16
    // font only on screens of 400 lines or more); returns its sizes. The
    // character height is the whole cell, so a caller that adds it to the top
    // of a line gets the reference point `text` wants.
    text_size set_text_height(int height);
    // Draws characters (code page 437 codes) with the cell's bottom row at
    // y - 1: the glyphs occupy rows y - cell height to y - 1.
    void text(gs_point at, std::span<const std::uint16_t> codes);

    void polyline(std::span<const gs_point> points);
    void fill_rectangle(gs_box corners);

    // Logic operation 0-15 from source to destination raster (either may be
    // the screen); source and destination boxes are the same size.
    void copy_raster(int logic_op, const raster_view& source, gs_box from, const raster_view& destination, gs_box to);
    // One-plane source drawn in a writing mode with foreground and background.
    void copy_mono_raster(int mode, int foreground, int background, const raster_view& source, gs_box from,
                          const raster_view& destination, gs_box to);
    // Standard format to device format; source and destination may be one memory.
    void transform_raster(const raster_view& source, const raster_view& destination);

    void set_clip(bool on, gs_box corners);

    // Escape 61 and 62.
    void tone(unsigned hz, unsigned ticks);
    bool sound_on() const;
    void set_sound(bool on);
    const std::vector<std::pair<unsigned, unsigned>>& tones_played() const;

private:
    struct impl;
    impl* self_;
};

}  // namespace host
