/*
 * Turns the shell's drawing requests into graphics-services calls, passing values through the
 * shared call lists and keeping its own state in one static record. gs_setup_screen must run once
 * the open answers are in place, because the metrics it derives feed the text, raster and clip
 * routines. The setters compare a request with the value last sent and call only on a difference.
 */
#include "platform/drawing.h"

#include "platform/drawing_calls.h"
#include "platform/drawing_storage.h"
#include "platform/window_calls.h"

screen_metrics& metrics() { return drawing_data().metrics; }

void gs_setup_screen() {
    drawing_storage& d = drawing_data();
    screen_metrics& m = d.metrics;
    const gs_open_answers& open = d.open;
    std::int16_t* cells = gs_lists().point_out;

    m.width = std::int16_t(open.integer_out[0] + 1);
    m.height = std::int16_t(open.integer_out[1] + 1);
    m.planes = 0;
    // Halving counts the planes as a base-two logarithm: 16 colours pass through 16, 8, 4 and 2,
    // giving 4 planes.
    for (std::int16_t colours = open.integer_out[13]; colours > 1; colours /= 2) ++m.planes;

    // Each height call leaves its cell size in point-out, so the words must be read before the
    // next call replaces them. The normal height goes last so that it stays selected.
    gs_text_height(open.point_out[1]);
    m.small_cell_w = cells[2];
    m.small_cell_h = cells[3];
    gs_text_height(open.point_out[3]);
    m.cell_w = cells[2];
    m.cell_h = cells[3];
    d.text_height = open.point_out[3];

    m.box_h = std::int16_t(m.cell_h + 3);
    // Scales the width by the ratio of two open answers: box_h 19 with answers 4 and 3 at 2 and 1
    // gives 38. A zero divisor falls back to a square box.
    m.box_w =
        open.integer_out[3] ? std::int16_t(std::int32_t(m.box_h) * open.integer_out[4] / open.integer_out[3]) : m.box_h;

    gs_line_type(7);
    gs_line_width(1);
    gs_line_pattern(0xFFFF);

    rect_set(m.clip, 0, 0, m.width, m.height);
    rect_set(m.screen_rect, 0, 0, m.width, m.height);
    rect_set(m.desk_rect, 0, m.box_h, m.width, std::int16_t(m.height - m.box_h));
    d.text_array = far_address_of(gs_lists().integer_in);
}

void gs_set_mode_color(std::int16_t text_flag, std::int16_t mode, std::int16_t colour) {
    drawing_storage& d = drawing_data();
    // The setters below use integer-in word 0, where a caller may already have put the first
    // character of a text, so it is saved and put back.
    std::int16_t kept = gs_lists().integer_in[0];
    if (mode != d.write_mode) {
        gs_write_mode(mode);
        d.write_mode = mode;
    }
    if (text_flag) {
        if (colour != d.text_colour) {
            gs_text_color(colour);
            d.text_colour = colour;
        }
    } else if (colour != d.line_colour) {
        gs_line_color(colour);
        d.line_colour = colour;
    }
    gs_lists().integer_in[0] = kept;
}

void gs_set_fill(std::int16_t interior, std::int16_t style) {
    drawing_storage& d = drawing_data();
    std::int16_t kept = gs_lists().integer_in[0];
    if (interior != d.fill_interior) {
        gs_fill_interior(interior);
        d.fill_interior = interior;
    }
    if (style != d.fill_style) {
        gs_fill_style(style);
        d.fill_style = style;
    }
    gs_lists().integer_in[0] = kept;
}

void gs_select_text_height(std::int16_t height) {
    drawing_storage& d = drawing_data();
    if (height == d.text_height) return;
    gs_text_height(height);
    d.text_height = height;
}

// n points make n - 1 segments, so a closed box takes five points, the last equal to the first.
void gs_drag_outline(std::int16_t dx, std::int16_t dy, std::int16_t n, const std::int16_t* points) {
    gs_call_lists& l = gs_lists();
    const std::uint16_t* dotted = drawing_data().dotted;
    if (n > 10) n = 10;
    for (int k = 0; k < n; ++k) {
        l.point_in[2 * k] = std::int16_t(points[2 * k] + dx);
        l.point_in[2 * k + 1] = std::int16_t(points[2 * k + 1] + dy);
    }
    // Each segment is its own two-point line, read from its place in the list.
    for (int k = 1; k < n; ++k) {
        const std::int16_t* a = &l.point_in[2 * (k - 1)];
        const std::int16_t* b = &l.point_in[2 * k];
        std::uint16_t pattern;
        if (a[0] == b[0]) {
            // A vertical starting at (5, 3) takes entry 2 + 1 + 2 = 5, 0x5555. Tying the choice to
            // screen position gives a repeated outline the same dots, which exclusive-or needs to
            // erase it.
            pattern = dotted[2 + (a[0] & 1) + 2 * (a[1] & 1)];
        } else {
            const std::int16_t* left = a[0] < b[0] ? a : b;
            pattern = dotted[left[1] & 1];
        }
        gs_line_pattern(pattern);
        // gs_polyline reads from the list's start, so the block is pointed at this segment's first
        // point, then set back for later calls that fill point_in.
        l.block.point_in = far_address_of(a);
        gs_polyline(2);
        l.block.point_in = far_address_of(l.point_in);
    }
    gs_line_pattern(0xFFFF);
}

std::int16_t* gs_text_array() { return gs_lists().integer_in; }
far_address gs_text_array_address() { return drawing_data().text_array; }

void gs_draw_text(std::int16_t font, std::int16_t x, std::int16_t y, std::int16_t n) {
    if (font == 3) {
        gs_select_text_height(gs_open_results().point_out[3]);
        // Moves y from the text's top to the reference line: top 20 with a 16-pixel cell gives 36.
        y = std::int16_t(y + metrics().cell_h);
    }
    gs_text(x, y, std::uint16_t(n));
}

namespace {

// A zero address ignores the size arguments and describes the screen from the metrics. A memory
// raster is one plane whose width follows from its line length: 4 bytes make 32 pixels, or 2
// words.
void describe(raster_descriptor& r, far_address address, std::int16_t bytes_per_line, std::int16_t height,
              std::int16_t format) {
    const screen_metrics& m = metrics();
    r = {};
    if (address == 0) {
        r.width = m.width;
        r.height = m.height;
        r.words_per_line = std::int16_t(m.width / 16);
        r.format = 0;
        r.planes = m.planes;
    } else {
        r.address = address;
        r.width = std::int16_t(bytes_per_line * 8);
        r.height = height;
        r.words_per_line = std::int16_t(bytes_per_line / 2);
        r.format = format;
        r.planes = 1;
    }
}

}  // namespace

namespace {

void copy_area(far_address source, std::int16_t sx, std::int16_t sy, std::int16_t source_bytes_per_line,
               far_address destination, std::int16_t dx, std::int16_t dy, std::int16_t destination_bytes_per_line,
               std::int16_t w, std::int16_t h, std::int16_t mode, std::int16_t foreground, std::int16_t background) {
    // The descriptors sit in the static record because the services need their far addresses, and
    // far_address_of gives 0 for anything outside the machine's memory.
    drawing_storage& d = drawing_data();
    describe(d.source, source, source_bytes_per_line, h, 0);
    describe(d.destination, destination, destination_bytes_per_line, h, 0);
    std::int16_t* p = gs_lists().point_in;
    p[0] = sx;
    p[1] = sy;
    // Corners are inclusive: sx 8 with w 16 ends at 23.
    p[2] = std::int16_t(sx + w - 1);
    p[3] = std::int16_t(sy + h - 1);
    p[4] = dx;
    p[5] = dy;
    p[6] = std::int16_t(dx + w - 1);
    p[7] = std::int16_t(dy + h - 1);
    gs_set_raster(0, far_address_of(&d.source));
    gs_set_raster(1, far_address_of(&d.destination));
    if (foreground == -1)
        gs_copy_raster(mode);
    else
        gs_copy_mono_raster(mode, foreground, background);
}

}  // namespace

void gs_copy_area(far_address source, std::int16_t sx, std::int16_t sy, std::int16_t source_bytes_per_line,
                  far_address destination, std::int16_t dx, std::int16_t dy, std::int16_t destination_bytes_per_line,
                  std::int16_t w, std::int16_t h, std::int16_t mode, std::int16_t foreground, std::int16_t background) {
    // Hides the pointer so its pixels are neither copied nor drawn over; the two calls must stay
    // paired.
    ws_pointer_shape(256);
    copy_area(source, sx, sy, source_bytes_per_line, destination, dx, dy, destination_bytes_per_line, w, h, mode,
              foreground, background);
    ws_pointer_shape(257);
}

void gs_screen_copy(std::int16_t mode, std::int16_t sx, std::int16_t sy, std::int16_t dx, std::int16_t dy,
                    std::int16_t w, std::int16_t h) {
    gs_copy_area(0, sx, sy, 0, 0, dx, dy, 0, w, h, mode, -1, 0);
}

void gs_screen_copy_pointer_hidden(std::int16_t mode, std::int16_t sx, std::int16_t sy, std::int16_t dx,
                                   std::int16_t dy, std::int16_t w, std::int16_t h) {
    copy_area(0, sx, sy, 0, 0, dx, dy, 0, w, h, mode, -1, 0);
}

void gs_convert_image(far_address source, std::int16_t source_bytes_per_line, far_address destination,
                      std::int16_t destination_bytes_per_line, std::int16_t height) {
    drawing_storage& d = drawing_data();
    describe(d.source, source, source_bytes_per_line, height, 1);
    describe(d.destination, destination, destination_bytes_per_line, height, 0);
    gs_transform_raster(far_address_of(&d.source), far_address_of(&d.destination));
}

void gs_fill_box(std::int16_t mode, std::int16_t interior, std::int16_t style, std::int16_t x, std::int16_t y,
                 std::int16_t w, std::int16_t h) {
    // Passing back the remembered text colour makes the colour test come out equal, so only the
    // writing mode can be sent.
    gs_set_mode_color(1, mode, drawing_data().text_colour);
    gs_set_fill(interior, style);
    gs_fill_rectangle(x, y, std::int16_t(x + w - 1), std::int16_t(y + h - 1));
}

std::int16_t gs_clip_rect(const rect& r) {
    rect_copy(r, metrics().clip);
    // An empty size switches clipping off instead of hiding everything, and the rectangle is
    // remembered either way for gs_get_clip_rect.
    if (r.w == 0 || r.h == 0)
        gs_set_clip(0);
    else
        gs_set_clip(1, r.x, r.y, std::int16_t(r.x + r.w - 1), std::int16_t(r.y + r.h - 1));
    return 1;
}

void gs_get_clip_rect(rect& out) { rect_copy(metrics().clip, out); }
