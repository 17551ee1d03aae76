/*
 * Decodes a parameter block in emulated memory, runs the operation its opcode names on the
 * workstation, and writes back how much was answered. handle_trap builds a call from the five list
 * pointers, and the table functions read their inputs and store their results through it. The call
 * tracks the extent of those results, so the counts can only be written once the operation has
 * run. Opening is handled outside the table because it resets the attributes and sets the open
 * flag.
 */
#include "host/graphics_services/wire_decoder.h"

#include <algorithm>
#include <vector>

#include "host/graphics_services/patterns.h"

namespace host {

// The lists of one call, read and written in place in real memory.
struct graphics_services::call {
    real_memory& memory;
    far_address control, integer_in, point_in, integer_out, point_out;
    // One past the highest index written, not the number of writes: out(4, v) alone makes
    // integers_out 5. Both stay 0 for an operation that answers nothing.
    int points_out = 0, integers_out = 0;

    // List words are signed, so FFFFh reads as -1; callers that need the raw bits cast back to
    // unsigned.
    std::int16_t control_word(int i) const { return std::int16_t(memory.read16(control + 2 * i)); }
    std::int16_t in(int i) const { return std::int16_t(memory.read16(integer_in + 2 * i)); }
    gs_point point(int i) const {
        return {std::int16_t(memory.read16(point_in + 4 * i)), std::int16_t(memory.read16(point_in + 4 * i + 2))};
    }
    void out(int i, int v) {
        memory.write16(integer_out + 2 * i, std::uint16_t(v));
        integers_out = std::max(integers_out, i + 1);
    }
    void point_result(int i, int x, int y) {
        memory.write16(point_out + 4 * i, std::uint16_t(x));
        memory.write16(point_out + 4 * i + 2, std::uint16_t(y));
        points_out = std::max(points_out, i + 1);
    }
    // Counts from the control list, kept to what a list can sensibly hold.
    int point_count() const { return std::clamp<int>(control_word(1), 0, 1024); }
    // A negative count becomes 0, here as in point_count, so the vectors sized from these never
    // get a huge length.
    int integer_count() const { return std::clamp<int>(control_word(3), 0, 1024); }
    // The corners are passed on in the order given; the workstation sorts them, so a box may be
    // named from either diagonal.
    gs_box corners(int first) const {
        gs_point a = point(first), b = point(first + 1);
        return {a.x, a.y, b.x, b.y};
    }
    // The raster descriptor whose far address is in control words 7-8 (slot 0) or 9-10 (slot 1).
    raster_view raster(int slot) const {
        // The low word of the address comes first. Both halves go back to unsigned before joining,
        // since a low word of 8000h would otherwise sign-extend and overwrite the high half.
        far_address at =
            std::uint16_t(control_word(7 + 2 * slot)) | far_address(std::uint16_t(control_word(8 + 2 * slot))) << 16;
        raster_view v;
        // An address of 0 stands for the screen itself; copies then take size and planes from the
        // frame, not from these fields.
        v.address = memory.read32(at);
        v.width = std::int16_t(memory.read16(at + 4));
        v.height = std::int16_t(memory.read16(at + 6));
        v.words_per_line = std::int16_t(memory.read16(at + 8));
        v.format = std::int16_t(memory.read16(at + 10));
        v.planes = std::int16_t(memory.read16(at + 12));
        return v;
    }
};

namespace {

// Pixel sizes in micrometres of a 4:3 picture 240 mm wide.
struct pixel_size {
    int width, height;
};
// Whole-number division: 640 x 400 gives 375 by 450, 640 x 480 gives 375 by 375.
pixel_size pixel_size_of(const screen_mode& m) { return {240000 / m.width, 180000 / m.height}; }

using operation = void (*)(workstation&, graphics_services::call&);

// Settings answer with the value they took.
void set_line_type(workstation& w, graphics_services::call& c) {
    int type = c.in(0);
    w.attributes().line_type = type >= 1 && type <= 7 ? type : 1;
    c.out(0, w.attributes().line_type);
}
void set_line_width(workstation& w, graphics_services::call& c) {
    // The width travels as the x of a point. Clamping comes first, so the smallest even value is 2
    // and the result stays within 1 to 99: 0 gives 1, 4 gives 3, 200 gives 99.
    int width = std::clamp<int>(c.point(0).x, 1, 99);
    if (width % 2 == 0) --width;
    w.attributes().line_width = width;
    c.point_result(0, width, 0);
}
void set_line_pattern(workstation& w, graphics_services::call& c) {
    w.attributes().line_pattern = std::uint16_t(c.in(0));
    c.out(0, c.in(0));
}
void set_line_colour(workstation& w, graphics_services::call& c) {
    // Kept and echoed as given; the workstation maps it to an ink when it draws, where an index
    // outside the palette becomes 1.
    w.attributes().line_colour = c.in(0);
    c.out(0, c.in(0));
}
void set_text_colour(workstation& w, graphics_services::call& c) {
    w.attributes().text_colour = c.in(0);
    c.out(0, c.in(0));
}
void set_write_mode(workstation& w, graphics_services::call& c) {
    int mode = c.in(0);
    w.attributes().write_mode = mode >= 1 && mode <= 4 ? mode : write_modes::replace;
    c.out(0, w.attributes().write_mode);
}
void set_fill_interior(workstation& w, graphics_services::call& c) {
    int interior = c.in(0);
    // Checked here because pattern_for would draw an unknown interior as solid, while the answer
    // given is hollow.
    w.attributes().fill_interior = interior >= 0 && interior <= 3 ? interior : fill_interiors::hollow;
    c.out(0, w.attributes().fill_interior);
}
void set_fill_style(workstation& w, graphics_services::call& c) {
    // Not range-checked, as the limit depends on the interior: style 14 is a pattern but no hatch.
    // pattern_for falls back to style 1 when the fill is drawn.
    w.attributes().fill_style = c.in(0);
    c.out(0, c.in(0));
}
void set_text_height(workstation& w, graphics_services::call& c) {
    // The workstation settles on a font height of 8 or 16, so the answer may differ from the
    // request: 13 gives 16 on a 400-line screen and 8 on a 200-line one.
    text_size t = w.set_text_height(c.point(0).y);
    c.point_result(0, t.char_width, t.char_height);
    c.point_result(1, t.cell_width, t.cell_height);
}

void polyline(workstation& w, graphics_services::call& c) {
    std::vector<gs_point> points(std::size_t(c.point_count()));
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = c.point(int(i));
    w.polyline(points);
}
void text(workstation& w, graphics_services::call& c) {
    // One character per integer; the workstation uses the low byte of each.
    std::vector<std::uint16_t> codes(std::size_t(c.integer_count()));
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = std::uint16_t(c.in(int(i)));
    w.text(c.point(0), codes);
}
void fill_rectangle(workstation& w, graphics_services::call& c) { w.fill_rectangle(c.corners(0)); }
void set_clip(workstation& w, graphics_services::call& c) { w.set_clip(c.in(0) != 0, c.corners(0)); }

void copy_raster(workstation& w, graphics_services::call& c) {
    // Points 0 and 1 bound the source, 2 and 3 the destination; raster slot 0 is the source, slot
    // 1 the destination.
    w.copy_raster(c.in(0), c.raster(0), c.corners(0), c.raster(1), c.corners(2));
}
void copy_mono_raster(workstation& w, graphics_services::call& c) {
    w.copy_mono_raster(c.in(0), c.in(1), c.in(2), c.raster(0), c.corners(0), c.raster(1), c.corners(2));
}
void transform_raster(workstation& w, graphics_services::call& c) { w.transform_raster(c.raster(0), c.raster(1)); }

// Escape 61 queues a tone; 62 reads (-1) or sets (0 on, 1 off) the sound
// and answers 0 when sound is on.
void escape(workstation& w, graphics_services::call& c) {
    switch (c.control_word(5)) {
        case 61:
            // The test must come before the casts, as -1 would turn into an enormous unsigned
            // value.
            if (c.in(0) > 0 && c.in(1) > 0) w.tone(unsigned(c.in(0)), unsigned(c.in(1)));
            break;
        case 62:
            if (c.in(0) == 0)
                w.set_sound(true);
            else if (c.in(0) == 1)
                w.set_sound(false);
            // Answered after any change, so a set reports the new state; values other than 0 and 1
            // change nothing and simply read it.
            c.out(0, w.sound_on() ? 0 : 1);
            break;
        default:
            break;
    }
}

// Nothing to release: handle_trap clears the open flag, and the attributes stay until the next
// open replaces them.
void close_workstation(workstation&, graphics_services::call&) {}

struct table_entry {
    std::uint16_t opcode;
    operation run;
};
// Searched from first to last without stopping at a match, so an opcode listed twice would run
// twice.
constexpr table_entry operations[] = {
    {5, escape},           {6, polyline},           {8, text},
    {12, set_text_height}, {15, set_line_type},     {16, set_line_width},
    {17, set_line_colour}, {22, set_text_colour},   {23, set_fill_interior},
    {24, set_fill_style},  {32, set_write_mode},    {101, close_workstation},
    {109, copy_raster},    {110, transform_raster}, {113, set_line_pattern},
    {114, fill_rectangle}, {121, copy_mono_raster}, {129, set_clip},
};

}  // namespace

graphics_services::graphics_services(real_memory& memory, screen_mode mode) : memory_(memory), screen_(memory, mode) {}

void graphics_services::open_workstation(call& c) {
    const screen_mode& m = screen_.mode();
    drawing_attributes fresh;
    fresh.text_cell_height = m.height >= 400 ? 16 : 8;
    fresh.clip = {0, 0, m.width - 1, m.height - 1};
    // Replaces every attribute at once, so no setting from an earlier open survives. The pixels of
    // the frame are left alone.
    screen_.attributes() = fresh;
    open_ = true;

    pixel_size px = pixel_size_of(m);
    // Zeroing all 45 first fixes the answered count at 45 and leaves only the nonzero entries to
    // fill in. The six points below work the same way.
    for (int i = 0; i < 45; ++i) c.out(i, 0);
    c.out(0, m.width - 1);
    c.out(1, m.height - 1);
    c.out(3, px.width);
    c.out(4, px.height);
    c.out(5, 2);   // character heights
    c.out(6, 7);   // line types
    c.out(10, 1);  // fonts
    c.out(11, pattern_style_count);
    c.out(12, hatch_style_count);
    c.out(13, m.colours);
    c.out(35, m.colours > 2 ? 1 : 0);  // colour capable
    c.out(38, 1);                      // raster copies
    c.out(39, m.colours);              // palette size
    for (int i = 0; i < 6; ++i) c.point_result(i, 0, 0);
    c.point_result(0, 0, 8);                         // small character height
    c.point_result(1, 0, m.height >= 400 ? 16 : 8);  // normal character height
    c.point_result(2, 1, 0);                         // thinnest line
    c.point_result(3, 99, 0);                        // widest line
    // Byte 12 is control word 6, where the caller finds its handle.
    memory_.write16(c.control + 12, workstation_handle);
}

void graphics_services::handle_trap(registers& regs) {
    far_address block = make_far(regs.ds, regs.dx);
    call c{memory_,
           memory_.read32(block),
           memory_.read32(block + 4),
           memory_.read32(block + 8),
           memory_.read32(block + 12),
           memory_.read32(block + 16)};
    std::uint16_t opcode = std::uint16_t(c.control_word(0));
    if (opcode == 100) {
        open_workstation(c);
    } else {
        if (opcode == 101) open_ = false;
        for (const table_entry& e : operations)
            if (e.opcode == opcode) e.run(screen_, c);
    }
    // Bytes 4 and 8 are control words 2 and 4. An unknown opcode also gets here, with both counts
    // 0.
    memory_.write16(c.control + 4, std::uint16_t(c.points_out));
    memory_.write16(c.control + 8, std::uint16_t(c.integers_out));
}

}  // namespace host
