#pragma once
// The screen object tree, the four window records and the side tables
// indexed by object number: one record in the data segment.
//
// The tree records (platform/object_records.h) keep the window services'
// byte layout, since the services read and change the screen tree in place.
#include <cstddef>
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/object_records.h"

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

// Box appearance of the window roots: plain, borderless, white.
constexpr std::uint32_t window_root_spec = 0x1100;

// One directory window. Record k always uses root object k + 2.
struct desk_window {
    std::int16_t handle;         // the window services' handle; 0 while free
    std::int16_t origin_object;  // the icon it was opened from
    std::int16_t root;           // 2 to 5
    std::int16_t first_column, first_row;
    std::int16_t visible_cols, visible_rows;
    std::int16_t grid_cols, grid_rows;
    folder_list* folder;
    std::int16_t told_partial;  // 1 once the user was told its list is cut short
    // What the items under the root were last laid out for: the list, the
    // first shown column and row, and how many items it has. A scroll moves
    // those items instead of making them all again (view_layout.cpp);
    // nullptr when there are none.
    folder_list* laid_out_folder;
    std::int16_t laid_out_column, laid_out_row, laid_out_items;
    // The slider values last given to the window services (horizontal size
    // and position, vertical size and position), -1 before the first: a
    // value that has not changed is not sent again.
    std::int16_t sliders_sent[4];
    char title[window_title_size];
    char info[window_info_size];
};

struct windows_storage {
    tree_object screen_tree[screen_tree_size];
    far_address screen_tree_address;
    desk_window windows[desk_window_count];
    std::int16_t open_window_count;
    // Every item object below this number is in use, so a search for a free
    // one starts here (0 before the tree is built: from the first item).
    std::int16_t lowest_free_item;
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
