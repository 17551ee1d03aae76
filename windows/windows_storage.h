#pragma once
// The screen object tree, the four window records and the side tables
// indexed by object number: one record in the data segment.
//
// The tree records keep the window services' byte layout, since the services
// read and change the screen tree in place.
#include <cstddef>
#include <cstdint>

#include "platform/far_memory.h"

struct folder_list;

// Object numbers of the screen tree.
constexpr int screen_tree_size = 133;
constexpr std::int16_t screen_root = 0, desktop_object = 1;
constexpr std::int16_t first_window_root = 2, last_window_root = 5;
constexpr std::int16_t first_item_object = 6, last_item_object = 132;
constexpr int desk_window_count = 4;
// Every item object has its own entry, up to the last one.
constexpr int side_table_size = screen_tree_size;
constexpr int window_title_size = 67, window_info_size = 81;

namespace object_types {
constexpr std::uint16_t box = 20, text_line = 24, root = 25, icon = 31;
}
namespace object_states {
constexpr std::uint16_t selected = 0x0001, disabled = 0x0008, window_item = 0x0040;
}
// Box appearance of the window roots: plain, borderless, white.
constexpr std::uint32_t window_root_spec = 0x1100;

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
    std::uint32_t spec;   // box appearance, or far address of its icon_descriptor / line_block
    std::int16_t x, y;    // relative to the parent
    std::int16_t w, h;
};

// What an icon object draws; positions relative to the object.
struct icon_descriptor {
    far_address mask;       // one-plane mask bitmap
    far_address image;      // image bitmap
    far_address label;      // label text
    std::uint16_t letter;   // low byte a character drawn in the icon, high byte its colours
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
                        spec = offsetof(tree_object, spec), x = offsetof(tree_object, x),
                        y = offsetof(tree_object, y), w = offsetof(tree_object, w), h = offsetof(tree_object, h);
}

// One directory window. Record k always uses root object k + 2.
struct desk_window {
    std::int16_t handle;            // the window services' handle; 0 while free
    std::int16_t origin_object;     // the icon it was opened from
    std::int16_t root;              // 2 to 5
    std::int16_t first_column, first_row;
    std::int16_t visible_cols, visible_rows;
    std::int16_t grid_cols, grid_rows;
    folder_list* folder;
    std::int16_t told_partial;      // 1 once the user was told its list is cut short
    char title[window_title_size];
    char info[window_info_size];
};

struct windows_storage {
    tree_object screen_tree[screen_tree_size];
    far_address screen_tree_address;
    desk_window windows[desk_window_count];
    std::int16_t open_window_count;
    // Side tables by object number.
    std::int16_t object_icons[side_table_size];
    icon_descriptor icon_of_object[side_table_size];
    line_block object_line_blocks[side_table_size];
};

windows_storage& windows_data();

inline tree_object* screen_tree() { return windows_data().screen_tree; }
inline far_address screen_tree_address() { return windows_data().screen_tree_address; }
inline desk_window* desk_windows() { return windows_data().windows; }
inline std::int16_t& open_window_count() { return windows_data().open_window_count; }
inline std::int16_t* object_icons() { return windows_data().object_icons; }
inline icon_descriptor* icon_of_object() { return windows_data().icon_of_object; }
inline line_block* object_line_blocks() { return windows_data().object_line_blocks; }
