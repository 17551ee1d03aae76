#pragma once
// Byte layouts of the records the window services and the programs share:
// object trees, icon descriptors, text-line blocks, text descriptors and
// raster image descriptors, with the type, flag and state numbers. Every
// record lives in the simulated real-mode memory; the accessors below read
// and write its fields there by far address, little-endian, checked.
#include <cstddef>
#include <cstdint>

#include "host/machine/far_address.h"
#include "host/machine/real_memory.h"

namespace host::objects {

// ---------------------------------------------------------------- types

// Object types. 20, 24, 25 and 31 are fixed by the programs that build
// trees of their own; the rest are ours.
enum object_type : std::uint16_t {
    type_box = 20,        // filled rectangle; spec = box appearance value
    type_program = 24,    // drawn by the program; spec = far address of a line_block
    type_root = 25,       // like a box; the root of a tree
    type_icon = 31,       // spec = far address of an icon_descriptor
    type_text = 40,       // one line of text; spec = far address of a text_descriptor
    type_edit_text = 41,  // editable field; spec = far address of a text_descriptor
    type_button = 42,     // framed, centred caption; spec = far address of the caption
    type_string = 43,     // plain text (menu items); spec = far address of the text
    type_title = 44,      // menu bar title; spec = far address of the text
    type_image = 45,      // raster image; spec = far address of an image_descriptor
    type_group = 46,      // framed box with a caption in its top edge; spec = far text
};

// Flag bits (the `flags` word): how an object behaves in a dialog.
enum object_flag : std::uint16_t {
    flag_selectable = 0x0001,  // a click toggles `state_selected`
    flag_exit = 0x0002,        // a click ends the dialog with this object
    flag_default = 0x0004,     // Enter ends the dialog with this object; drawn thicker
    flag_touch_exit = 0x0008,  // ends the dialog as soon as it is pressed
    flag_radio = 0x0010,       // one of a group: selecting it clears its siblings
    flag_editable = 0x0020,    // an editable field
    flag_hidden = 0x0040,      // neither drawn nor found, nor are its children
    flag_last = 0x0080,        // the last object of a resource tree
};

// State bits (the `state` word): how an object is shown now.
enum object_state : std::uint16_t {
    state_selected = 0x0001,     // shown inverted
    state_checked = 0x0002,      // a check mark before the text (menu items)
    state_outlined = 0x0004,     // a second frame outside (dialog roots)
    state_disabled = 0x0008,     // shown grey, not selectable
    state_window_item = 0x0040,  // an item of a directory window: drawn plain
};

// Box appearance value (the 32-bit spec of type 20 and 25 objects):
//   bits 0-3    interior colour index
//   bits 4-6    interior pattern: 0 hollow (interior colour 0 shows white),
//               1-6 dot and grey densities from sparse to dense, 7 solid
//   bits 8-11   frame colour index
//   bits 12-15  text colour index
//   bits 16-23  frame thickness, signed: 0 none, > 0 inward, < 0 outward
// 0x1100 is therefore a plain white box without a frame.
namespace box {
constexpr std::uint32_t interior_colour(std::uint32_t v) { return v & 0x0F; }
constexpr std::uint32_t pattern(std::uint32_t v) { return (v >> 4) & 0x07; }
constexpr std::uint32_t frame_colour(std::uint32_t v) { return (v >> 8) & 0x0F; }
constexpr std::uint32_t text_colour(std::uint32_t v) { return (v >> 12) & 0x0F; }
constexpr int frame_thickness(std::uint32_t v) { return std::int8_t(std::uint8_t(v >> 16)); }
constexpr std::uint32_t make(int interior, int pat, int frame, int text, int thickness) {
    return std::uint32_t(interior & 0x0F) | (std::uint32_t(pat & 0x07) << 4) | (std::uint32_t(frame & 0x0F) << 8) |
           (std::uint32_t(text & 0x0F) << 12) | (std::uint32_t(std::uint8_t(std::int8_t(thickness))) << 16);
}
constexpr std::uint32_t plain_white = 0x1100;
static_assert(make(0, 0, 1, 1, 0) == plain_white);
}  // namespace box

// ---------------------------------------------------------------- records

// One object of a tree; objects of a tree are consecutive, 24 bytes apart.
// Siblings are linked by `next`; the last child's `next` is its parent.
#pragma pack(push, 1)
struct tree_object {
    std::int16_t next;
    std::int16_t first_child;
    std::int16_t last_child;
    std::uint16_t type;
    std::uint16_t flags;
    std::uint16_t state;
    std::uint32_t spec;
    std::int16_t x, y, w, h;
};

// What an icon object (type 31) draws; positions are relative to the object.
struct icon_descriptor {
    far_address mask;      // one-plane mask bitmap, device format
    far_address image;     // image bitmap, device format
    far_address label;     // zero-terminated label text
    std::uint16_t letter;  // low byte a character drawn in the icon, high byte its colours
    std::int16_t letter_x, letter_y;
    std::int16_t icon_x, icon_y, icon_w, icon_h;
    std::int16_t label_x, label_y, label_w, label_h;
};

// A type 24 object: the program's drawing entry and the value handed back to it.
struct line_block {
    far_address draw;
    far_address parameter;
};

// The spec of text objects (type 40) and editable fields (type 41).
// An editable field shows `template_text` with every '_' replaced by the next
// character of `text`; `validation` holds one class character for each '_'
// (see the validation_* constants) saying what may be typed there.
struct text_descriptor {
    far_address text;              // the text buffer: the shown text, or a field's value
    far_address template_text;     // field template, or 0 for a plain text
    far_address validation;        // one class character per '_' of the template, or 0
    std::int16_t text_length;      // size of the text buffer, terminator included
    std::int16_t template_length;  // size of the template, terminator included
    std::uint16_t font;            // 0 normal characters, 1 small
    std::uint16_t justify;         // 0 left, 1 right, 2 centred in the object
    std::uint16_t colour;          // text colour index
    std::uint16_t reserved;
};

// The spec of a raster image object (type 45) and what 112 with type 4 gives.
// The bitmap is one plane in standard format (rows of 16-bit words, bit 15
// leftmost) until the program converts it to device format in place.
struct image_descriptor {
    far_address data;
    std::int16_t bytes_per_line;  // even
    std::int16_t height;          // rows
    std::int16_t x, y;            // position within the object
    std::uint16_t colour;         // foreground colour index
};
#pragma pack(pop)

static_assert(sizeof(tree_object) == 24);
static_assert(sizeof(icon_descriptor) == 34);
static_assert(sizeof(line_block) == 8);
static_assert(sizeof(text_descriptor) == 24);
static_assert(sizeof(image_descriptor) == 14);

// Field offsets within a tree_object, for code that patches one word.
namespace field {
constexpr std::uint32_t next = offsetof(tree_object, next);
constexpr std::uint32_t first_child = offsetof(tree_object, first_child);
constexpr std::uint32_t last_child = offsetof(tree_object, last_child);
constexpr std::uint32_t type = offsetof(tree_object, type);
constexpr std::uint32_t flags = offsetof(tree_object, flags);
constexpr std::uint32_t state = offsetof(tree_object, state);
constexpr std::uint32_t spec = offsetof(tree_object, spec);
constexpr std::uint32_t x = offsetof(tree_object, x);
constexpr std::uint32_t y = offsetof(tree_object, y);
constexpr std::uint32_t w = offsetof(tree_object, w);
constexpr std::uint32_t h = offsetof(tree_object, h);
static_assert(state == 10 && spec == 12 && x == 16);
}  // namespace field

// Validation classes of an editable field, one character per typed position.
constexpr char validation_any = 'X';      // any printable character
constexpr char validation_digit = '9';    // 0-9
constexpr char validation_letter = 'A';   // A-Z, a-z shown upper case
constexpr char validation_file = 'F';     // a DOS file-name character, upper-cased
constexpr char validation_pattern = 'P';  // file-name character, '?' or '*', upper-cased
constexpr char validation_path = 'Q';     // pattern characters, ':' , '\\' and '.' too

// ---------------------------------------------------------------- access

// Far address of object n of the tree at `tree`.
constexpr far_address object_address(far_address tree, int n) {
    return far_of_linear(linear_of(tree) + std::uint32_t(n) * sizeof(tree_object));
}

// Reads and writes whole records; out-of-memory reads give a zeroed record
// and return false.
template <class R>
bool read_record(const real_memory& m, far_address a, R& out) {
    if (!m.read_block(a, &out, sizeof(R))) {
        out = R{};
        return false;
    }
    return true;
}
template <class R>
bool write_record(real_memory& m, far_address a, const R& in) {
    return m.write_block(a, &in, sizeof(R));
}

inline tree_object read_object(const real_memory& m, far_address tree, int n) {
    tree_object o{};
    read_record(m, object_address(tree, n), o);
    return o;
}
inline bool write_object(real_memory& m, far_address tree, int n, const tree_object& o) {
    return write_record(m, object_address(tree, n), o);
}

// One 16-bit field (offset from `field`) of object n.
inline std::uint16_t object_word(const real_memory& m, far_address tree, int n, std::uint32_t off) {
    return m.read16(far_of_linear(linear_of(object_address(tree, n)) + off));
}
inline bool set_object_word(real_memory& m, far_address tree, int n, std::uint32_t off, std::uint16_t v) {
    return m.write16(far_of_linear(linear_of(object_address(tree, n)) + off), v);
}
inline std::uint32_t object_spec(const real_memory& m, far_address tree, int n) {
    return m.read32(far_of_linear(linear_of(object_address(tree, n)) + field::spec));
}

}  // namespace host::objects
