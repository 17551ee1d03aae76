/*
 * Turns each drawing operation into one gs_call: the arguments are stored in the shared default
 * lists, and the call says how many points and integers are to be read. The lists keep their
 * values between calls, so points or characters a caller has stored stay there until a later
 * operation overwrites the same words. Opening the workstation comes first, because it stores the
 * handle sent with the later operations.
 */
#include "platform/drawing_calls.h"

#include "platform/drawing_storage.h"

gs_open_answers& gs_open_results() { return drawing_data().open; }

namespace {

void call_with_one(std::uint16_t opcode, std::int16_t value) {
    gs_lists().integer_in[0] = value;
    gs_call(opcode, 0, 1);
}

void call_with_point(std::uint16_t opcode, std::int16_t x, std::int16_t y) {
    gs_lists().point_in[0] = x;
    gs_lists().point_in[1] = y;
    gs_call(opcode, 1, 0);
}

}  // namespace

std::int16_t gs_open_workstation(std::int16_t screen_handle) {
    gs_call_lists& l = gs_lists();
    // Must precede the redirection of the two output lists: on a zero-filled block gs_call would
    // restore the defaults itself and undo it.
    gs_restore_lists();
    for (int i = 0; i < 10; ++i) l.integer_in[i] = 1;
    l.integer_in[10] = 2;
    l.handle = screen_handle;
    gs_open_answers& answers = gs_open_results();
    // The 45 and 12 answer words would overrun the default output lists, which hold ten words
    // each.
    l.block.integer_out = far_address_of(answers.integer_out);
    l.block.point_out = far_address_of(answers.point_out);
    gs_call(gs_op::open_workstation, 0, 11);
    gs_restore_lists();
    // The new handle comes back in control word 6. It is saved because gs_call reloads that word
    // from l.handle every time.
    l.handle = l.control[6];
    return l.handle;
}

void gs_close_workstation() { gs_call(gs_op::close_workstation, 0, 0); }

void gs_text_height(std::int16_t height) { call_with_point(gs_op::text_height, 0, height); }
void gs_line_type(std::int16_t type) { call_with_one(gs_op::line_type, type); }
void gs_line_width(std::int16_t width) { call_with_point(gs_op::line_width, width, 0); }
void gs_line_pattern(std::uint16_t pattern) { call_with_one(gs_op::line_pattern, std::int16_t(pattern)); }
void gs_line_color(std::int16_t colour) { call_with_one(gs_op::line_color, colour); }
void gs_text_color(std::int16_t colour) { call_with_one(gs_op::text_color, colour); }
void gs_write_mode(std::int16_t mode) { call_with_one(gs_op::write_mode, mode); }
void gs_fill_interior(std::int16_t interior) { call_with_one(gs_op::fill_interior, interior); }
void gs_fill_style(std::int16_t style) { call_with_one(gs_op::fill_style, style); }

void gs_polyline(std::uint16_t n) { gs_call(gs_op::polyline, n, 0); }

void gs_text(std::int16_t x, std::int16_t y, std::uint16_t n) {
    // Leaves the integer-in list alone. Store the characters after setting colour or mode, since
    // those calls overwrite its word 0.
    gs_lists().point_in[0] = x;
    gs_lists().point_in[1] = y;
    gs_call(gs_op::text, 1, n);
}

void gs_copy_raster(std::int16_t mode) {
    gs_lists().integer_in[0] = mode;
    gs_call(gs_op::copy_raster, 4, 1);
}

void gs_copy_mono_raster(std::int16_t mode, std::int16_t foreground, std::int16_t background) {
    std::int16_t* in = gs_lists().integer_in;
    in[0] = mode;
    in[1] = foreground;
    in[2] = background;
    gs_call(gs_op::copy_mono_raster, 4, 3);
}

void gs_transform_raster(far_address source, far_address destination) {
    gs_set_raster(0, source);
    gs_set_raster(1, destination);
    gs_call(gs_op::transform_raster, 0, 0);
}

void gs_fill_rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    std::int16_t* p = gs_lists().point_in;
    p[0] = x1;
    p[1] = y1;
    p[2] = x2;
    p[3] = y2;
    gs_call(gs_op::fill_rectangle, 2, 0);
}

void gs_set_clip(std::int16_t on, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    gs_lists().integer_in[0] = on;
    // When clipping goes off no corners are sent, so the points in the list stay as they were.
    if (!on) {
        gs_call(gs_op::set_clip, 0, 1);
        return;
    }
    std::int16_t* p = gs_lists().point_in;
    p[0] = x1;
    p[1] = y1;
    p[2] = x2;
    p[3] = y2;
    gs_call(gs_op::set_clip, 2, 1);
}

std::int16_t gs_escape(std::int16_t sub_function, std::uint16_t count, std::int16_t a, std::int16_t b) {
    gs_call_lists& l = gs_lists();
    l.integer_in[0] = a;
    l.integer_in[1] = b;
    l.control[5] = sub_function;
    // Cleared first, so an escape that stores no answer gives 0 instead of an earlier call's
    // result.
    l.integer_out[0] = 0;
    gs_call(gs_op::escape, 0, count);
    return l.integer_out[0];
}
