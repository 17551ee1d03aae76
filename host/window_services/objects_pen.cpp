/*
 * Turns rectangles given as position and size into fill, line and text calls on the workstation,
 * setting the attributes each stroke needs just before it draws. The area strokes share set_fill,
 * and frame is put together from four calls of fill. What a stroke sets stays set until the next
 * one changes it or the pen goes, when the saved copy is written back. Pens that overlap on one
 * workstation must therefore end in reverse order of their making.
 */
#include "host/window_services/objects_pen.h"

#include <vector>

namespace host {

namespace {
constexpr int interior_solid = 1, interior_pattern = 2;
constexpr int grey_style = 4;  // the half-and-half dither
}  // namespace

// Modes of 400 lines or more get the tall cell: 480 lines give 8 by 16, 200 lines give 8 by 8.
cell_size normal_cell(const workstation& ws) { return {8, ws.mode().height >= 400 ? 16 : 8}; }

cell_size small_cell(const workstation&) { return {8, 8}; }

pen::pen(workstation& ws) : ws_(ws), saved_(ws.attributes()) {}

pen::~pen() {
    drawing_attributes& a = ws_.attributes();
    a = saved_;
    // clip() and text() change these two through setters, so they go back the same way as well as
    // in the record.
    ws_.set_clip(saved_.clip_on, saved_.clip);
    ws_.set_text_height(saved_.text_cell_height);
}

ws_rect pen::whole_screen() const {
    const screen_mode& m = ws_.mode();
    return {0, 0, m.width, m.height};
}

bool pen::clip(const ws_rect& r) {
    ws_rect c = windows::intersect(r, whole_screen());
    // Returning here leaves the earlier clip in force, so a caller that goes on after false draws
    // within the old limits.
    if (c.empty()) return false;
    // The workstation takes inclusive corners, hence the minus 1: x 10 with w 5 covers 10 to 14.
    ws_.set_clip(true, {c.x, c.y, c.x + c.w - 1, c.y + c.h - 1});
    return true;
}

void pen::set_fill(int colour, int interior, int style, int mode) {
    drawing_attributes& a = ws_.attributes();
    a.fill_colour = colour;
    a.fill_interior = interior;
    a.fill_style = style;
    a.write_mode = mode;
}

void pen::fill(const ws_rect& r, int colour) {
    if (r.empty()) return;
    set_fill(colour, interior_solid, 1, write_modes::replace);
    ws_.fill_rectangle({r.x, r.y, r.x + r.w - 1, r.y + r.h - 1});
}

void pen::pattern(const ws_rect& r, int colour, int density) {
    if (r.empty()) return;
    // Replace mode draws the pattern's clear bits in colour 0, white: the
    // white ground and the dots in one pass.
    static_assert(colours::white == 0);
    set_fill(colour, interior_pattern, density, write_modes::replace);
    ws_.fill_rectangle({r.x, r.y, r.x + r.w - 1, r.y + r.h - 1});
}

void pen::frame(const ws_rect& r, int colour, int thickness) {
    ws_rect o = r;
    int t = thickness;
    // A negative thickness widens the rectangle first, then the inside frame is drawn in it: x 10,
    // w 20 and thickness -2 become x 8, w 24.
    if (t < 0) {
        t = -t;
        o = {r.x - t, r.y - t, r.w + 2 * t, r.h + 2 * t};
    }
    if (t == 0 || o.empty()) return;
    fill({o.x, o.y, o.w, t}, colour);
    fill({o.x, o.y + o.h - t, o.w, t}, colour);
    // The sides leave out the rows already painted: height 10 and thickness 2 make them 6 high.
    fill({o.x, o.y + t, t, o.h - 2 * t}, colour);
    fill({o.x + o.w - t, o.y + t, t, o.h - 2 * t}, colour);
}

void pen::invert(const ws_rect& r) {
    if (r.empty()) return;
    // Exclusive or turns every colour into its opposite, white into black.
    set_fill(colours::black, interior_solid, 1, write_modes::exclusive_or);
    ws_.fill_rectangle({r.x, r.y, r.x + r.w - 1, r.y + r.h - 1});
}

void pen::grey(const ws_rect& r) {
    if (r.empty()) return;
    // Transparent mode leaves the pixels under the pattern's clear bits alone, where pattern()
    // paints both.
    set_fill(colours::white, interior_pattern, grey_style, write_modes::transparent);
    ws_.fill_rectangle({r.x, r.y, r.x + r.w - 1, r.y + r.h - 1});
}

void pen::dotted_outline(const ws_rect& r) {
    // Narrower than two pixels, the lines below would run backwards: with w 1, x2 - 1 lies left of
    // r.x.
    if (r.w < 2 || r.h < 2) return;
    drawing_attributes& a = ws_.attributes();
    a.write_mode = write_modes::exclusive_or;
    a.line_colour = colours::black;
    a.line_type = 7;  // user pattern
    a.line_pattern = 0xAAAA;
    a.line_width = 1;
    // For 4 by 3 at 0,0 the lines cover x 0 to 2, y 0 to 1, x 3 to 1 and y 2 to 1: ten pixels,
    // each once.
    int x2 = r.x + r.w - 1, y2 = r.y + r.h - 1;
    // Four lines that do not share corners, so exclusive-or leaves no dots behind.
    gs_point top[] = {{r.x, r.y}, {x2 - 1, r.y}};
    gs_point right[] = {{x2, r.y}, {x2, y2 - 1}};
    gs_point bottom[] = {{x2, y2}, {r.x + 1, y2}};
    gs_point left[] = {{r.x, y2}, {r.x, r.y + 1}};
    ws_.polyline(top);
    ws_.polyline(right);
    ws_.polyline(bottom);
    ws_.polyline(left);
}

void pen::text(int x, int y, std::string_view s, int colour, bool small) {
    if (s.empty()) return;
    cell_size c = small ? small_cell(ws_) : normal_cell(ws_);
    ws_.set_text_height(c.h);
    drawing_attributes& a = ws_.attributes();
    a.text_colour = colour;
    a.write_mode = write_modes::transparent;
    std::vector<std::uint16_t> codes(s.begin(), s.end());
    // Where char is signed, byte 0x80 widens to 0xFF80; the mask brings back 0x80.
    for (auto& code : codes) code &= 0xFF;
    ws_.text({x, y + c.h}, codes);
}

int pen::text_width(std::string_view s, bool small) const {
    return int(s.size()) * (small ? small_cell(ws_) : normal_cell(ws_)).w;
}

}  // namespace host
