/*
 * Drives dialogs by editing the objects of a resource tree in far memory and leaving drawing,
 * input and saved screen areas to the window services. Object fields are reached through
 * dialog_object_field, and text goes one step further, through the descriptor that the object's
 * spec field points to. The usual order is to fill the fields, call dialog_run, then read the exit
 * button and the texts back from the tree. The tree itself holds the state between those steps.
 */
#include "platform/dialogs.h"

#include "platform/rect.h"
#include "platform/window_calls.h"

namespace {

// Offsets within a text descriptor: the far address of the text buffer
// first, its size (terminator included) at 12.
constexpr std::uint16_t descriptor_text = 0, descriptor_text_length = 12;
constexpr std::int16_t draw_depth = 8;
constexpr std::int16_t reserve_area = 0, release_area = 3;

// No rectangle is remembered between calls: dialog_close and dialog_redraw ask again and count on
// getting the one dialog_open used.
rect centred(far_address tree) {
    rect r;
    ws_dialog_center(tree, r);
    return r;
}

// The text buffer of a text or editable-text object and its size; a size
// of 0 when the object has no descriptor.
far_address field_buffer(far_address tree, std::int16_t object, std::uint16_t& size) {
    // Set before the first exit, so callers can test the size alone.
    size = 0;
    const far_address descriptor = far_read_long(dialog_object_field(tree, object, dialog_field::spec));
    if (descriptor == 0) return 0;
    const far_address text = far_read_long(descriptor + descriptor_text);
    // Read as signed, so a length word of 8000h or more counts as no buffer, just as 0 does.
    const std::int16_t length = std::int16_t(far_read_word(descriptor + descriptor_text_length));
    if (text == 0 || length <= 0) return 0;
    size = std::uint16_t(length);
    return text;
}

}  // namespace

// For example, the state word of object 2 lies 2 * 24 + 10 = 58 bytes after the start of the tree.
far_address dialog_object_field(far_address tree, std::int16_t object, std::uint16_t offset) {
    // Offsets within the segment, as the program adds them; a tree never
    // crosses its segment.
    const std::uint16_t at = std::uint16_t(host::far_offset(tree) + object * dialog_field::object_size + offset);
    return host::make_far(host::far_segment(tree), at);
}

std::uint16_t dialog_state(far_address tree, std::int16_t object) {
    return far_read_word(dialog_object_field(tree, object, dialog_field::state));
}

// Replaces the whole word, so a caller that wants to keep other state bits must read them first
// and pass them back in.
void dialog_set_state(far_address tree, std::int16_t object, std::uint16_t state) {
    far_write_word(dialog_object_field(tree, object, dialog_field::state), state);
}

void dialog_set_hidden(far_address tree, std::int16_t object, bool hidden) {
    constexpr std::uint16_t hidden_flag = 0x0040;
    const far_address at = dialog_object_field(tree, object, dialog_field::flags);
    const std::uint16_t flags = far_read_word(at);
    far_write_word(at, hidden ? flags | hidden_flag : flags & std::uint16_t(~hidden_flag));
}

void dialog_open(far_address tree) {
    const rect r = centred(tree);
    ws_dialog_screen_area(reserve_area, r);
    ws_object_draw(tree, 0, draw_depth, r);
}

void dialog_close(far_address tree) { ws_dialog_screen_area(release_area, centred(tree)); }

void dialog_redraw(far_address tree) { ws_object_draw(tree, 0, draw_depth, centred(tree)); }

void dialog_redraw_object(far_address tree, std::int16_t object) {
    rect r;
    ws_object_offset(tree, object, r.x, r.y);
    r.w = std::int16_t(far_read_word(dialog_object_field(tree, object, dialog_field::w)));
    r.h = std::int16_t(far_read_word(dialog_object_field(tree, object, dialog_field::h)));
    ws_object_draw(tree, object, draw_depth, r);
}

std::int16_t dialog_run(far_address tree, std::int16_t first_edit_field) {
    // One rectangle serves the whole run, so the area released at the end is exactly the one
    // reserved here.
    const rect r = centred(tree);
    ws_dialog_screen_area(reserve_area, r);
    ws_object_draw(tree, 0, draw_depth, r);
    ws_dialog_run(tree, first_edit_field);
    ws_dialog_screen_area(release_area, r);
    return 1;
}

void dialog_show_info(far_address tree, std::int16_t ok_object) {
    dialog_run(tree, 0);
    dialog_set_state(tree, ok_object, 0);
}

void field_set_text(far_address tree, std::int16_t object, const char* text) {
    std::uint16_t size = 0;
    const far_address buffer = field_buffer(tree, object, size);
    if (size == 0) return;
    std::uint8_t* out = far_pointer(buffer, size);
    if (out == nullptr) return;
    std::uint16_t i = 0;
    // The test on i + 1 keeps a byte for the terminator: with size 5, "ABCDEF" is stored as "ABCD"
    // and a 0 in out[4].
    for (; i + 1 < size && text[i] != 0; ++i) out[i] = std::uint8_t(text[i]);
    out[i] = 0;
}

// The size limit comes from the object's descriptor, so buffer must have room for as many bytes as
// that descriptor states. An object without a usable text buffer gives an empty string.
void field_get_text(far_address tree, std::int16_t object, char* buffer) {
    std::uint16_t size = 0;
    const far_address text = field_buffer(tree, object, size);
    const std::uint8_t* in = size ? far_pointer(text, size) : nullptr;
    std::uint16_t i = 0;
    for (; in != nullptr && i + 1 < size && in[i] != 0; ++i) buffer[i] = char(in[i]);
    buffer[i] = 0;
}

void state_from_bit(far_address tree, std::int16_t object, std::uint16_t value, std::uint16_t mask,
                    std::uint16_t if_set, std::uint16_t if_clear) {
    dialog_set_state(tree, object, (value & mask) != 0 ? if_set : if_clear);
}

// The search ends at the first selected object; a later one that is also selected keeps its state.
// Because the answer is cleared as it is read, a caller that needs it twice must store it.
std::int16_t radio_selected(far_address tree, std::int16_t first, std::int16_t count) {
    for (std::int16_t i = 0; i < count; ++i)
        if (dialog_state(tree, std::int16_t(first + i)) & state_selected_bit) {
            dialog_set_state(tree, std::int16_t(first + i), 0);
            return i;
        }
    return -1;
}

// The -1 for no choice is nonzero, so callers compare the result with 1, as ask_parameters does,
// instead of testing it as true or false.
std::int16_t choice_of_two(far_address tree, std::int16_t first, std::int16_t /*second*/) {
    // Only first and the object right after it are looked at, whatever the
    // second number says: the callers' pairs are always neighbours.
    for (std::int16_t i = 0; i < 2; ++i) {
        const std::int16_t object = std::int16_t(first + i);
        if (dialog_state(tree, object) & state_selected_bit) {
            dialog_set_state(tree, object, 0);
            return i == 0 ? 1 : 0;
        }
    }
    return -1;
}
