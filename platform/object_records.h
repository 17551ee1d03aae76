#pragma once
// The records of object trees in the window services' byte layout: objects,
// what an icon object draws, what a text-line object calls. The services
// read and change them in place, so every shell folder that builds or reads
// a tree (the screen tree, the icon table, the resource trees) shares these.
#include <cstddef>
#include <cstdint>

#include "platform/far_memory.h"

namespace object_types {
constexpr std::uint16_t box = 20, text_line = 24, root = 25, icon = 31;
}
namespace object_states {
constexpr std::uint16_t selected = 0x0001, disabled = 0x0008, window_item = 0x0040;
}

#pragma pack(push, 1)
// One object of an object tree. The last child's `next` is its parent's
// number; a free item object has `next` -1.
struct tree_object {
    std::int16_t next;
    std::int16_t first_child;
    std::int16_t last_child;
    std::uint16_t type;
    std::uint16_t flags;
    std::uint16_t state;
    std::uint32_t spec;  // box appearance, or far address of its icon_descriptor / line_block
    std::int16_t x, y;   // relative to the parent
    std::int16_t w, h;
};

// What an icon object draws; positions relative to the object.
struct icon_descriptor {
    far_address mask;      // one-plane mask bitmap
    far_address image;     // image bitmap
    far_address label;     // label text
    std::uint16_t letter;  // low byte a character drawn in the icon, high byte its colours
    std::int16_t letter_x, letter_y;
    std::int16_t icon_x, icon_y;
    std::int16_t icon_w, icon_h;
    std::int16_t label_x, label_y;
    std::int16_t label_w, label_h;
};

// A text-line object: the drawing entry and the value handed back to it
// (the far address of the item's dir_entry `attributes`).
struct line_block {
    far_address draw;
    far_address parameter;
};
#pragma pack(pop)

static_assert(sizeof(tree_object) == 24);
static_assert(sizeof(icon_descriptor) == 34);
static_assert(sizeof(line_block) == 8);

// Field offsets of a tree_object, for object_field_address.
namespace object_fields {
constexpr std::uint16_t next = offsetof(tree_object, next), first_child = offsetof(tree_object, first_child),
                        last_child = offsetof(tree_object, last_child), type = offsetof(tree_object, type),
                        flags = offsetof(tree_object, flags), state = offsetof(tree_object, state),
                        spec = offsetof(tree_object, spec), x = offsetof(tree_object, x), y = offsetof(tree_object, y),
                        w = offsetof(tree_object, w), h = offsetof(tree_object, h);
}
