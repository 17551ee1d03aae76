#pragma once
// Dialogs built from resource trees, through the window services: open,
// run, redraw and close them, and read and write their objects' fields.
// A tree is the far address the services gave for it; objects are numbers
// within the tree. Every rectangle is the one ws_dialog_center gives for the
// tree, which also centres it on the screen.
//
// Exit buttons stay selected after a dialog ends; callers read the choice
// with choice_of_two or radio_selected, which clear what they read.
#include <cstdint>

#include "platform/far_memory.h"

// Offsets of the fields of a tree object the dialog routines reach.
namespace dialog_field {
constexpr std::uint16_t flags = 8, state = 10, spec = 12, x = 16, y = 18, w = 20, h = 22;
constexpr std::uint16_t object_size = 24;
}  // namespace dialog_field
constexpr std::uint16_t state_selected_bit = 0x0001;

// The far address of a field of object n: tree + 24 x n + offset.
far_address dialog_object_field(far_address tree, std::int16_t object, std::uint16_t offset);
std::uint16_t dialog_state(far_address tree, std::int16_t object);
void dialog_set_state(far_address tree, std::int16_t object, std::uint16_t state);
// Hides the object (flag 0x0040: neither drawn nor found by a press) or
// shows it again.
void dialog_set_hidden(far_address tree, std::int16_t object, bool hidden);

// Centres, reserves the screen area and draws the tree (depth 8, clipped).
void dialog_open(far_address tree);
// Releases the area: the services redraw what lay beneath.
void dialog_close(far_address tree);
// Draws the whole tree again, over the open dialog.
void dialog_redraw(far_address tree);
// Draws one object (and its children) again, clipped to it.
void dialog_redraw_object(far_address tree, std::int16_t object);
// Opens, runs and closes the dialog; the exit object is left selected for
// the caller to read. Returns 1.
std::int16_t dialog_run(far_address tree, std::int16_t first_edit_field);
// Runs a dialog with no edit field, then clears the OK object's state so it
// shows unselected next time.
void dialog_show_info(far_address tree, std::int16_t ok_object);

// Copies text into the object's text buffer (found through its text
// descriptor). The copy stops at the buffer's size, terminator included,
// so a long text is cut rather than run into the next buffer.
void field_set_text(far_address tree, std::int16_t object, const char* text);
// Copies the object's text into buffer, terminator included.
void field_get_text(far_address tree, std::int16_t object, char* buffer);

// The object's state word becomes if_set when value & mask is not 0, else
// if_clear.
void state_from_bit(far_address tree, std::int16_t object, std::uint16_t value, std::uint16_t mask,
                    std::uint16_t if_set, std::uint16_t if_clear);
// The index (0 to count - 1) of the first of count consecutive objects that
// is selected, whose state word is then cleared; -1 when none is.
std::int16_t radio_selected(far_address tree, std::int16_t first, std::int16_t count);
// Looks at first and the object after it: clears the state word of the
// selected one and returns 1 for first, 0 for the other; -1 when neither is
// selected.
std::int16_t choice_of_two(far_address tree, std::int16_t first, std::int16_t second);
