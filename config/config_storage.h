#pragma once
// The desktop configuration's records and static storage, one record in the
// data segment: the configuration text buffer and its text pool, the
// registry pool, the stored settings and window slots, the desktop grid and
// the loaded icon tables.
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/object_records.h"

constexpr int config_buffer_size = 2048;  // the text; one more byte holds a read text's NUL
constexpr int text_pool_size = 4096;
constexpr int app_entry_pool_size = 64;
constexpr int window_slot_count = 4;
constexpr int slot_path_size = 68;  // 67 characters and the terminator

constexpr int icon_record_count = 72;
constexpr int icon_record_bytes = 34;
constexpr int icon_header_bytes = 4;
constexpr int icon_records_end = icon_header_bytes + icon_record_count * icon_record_bytes;  // 2452
constexpr int icon_name_count_max = 32;
constexpr int icon_bitmap_limit = 144;

// app_entry flags.
namespace app_flags {
constexpr std::uint16_t graphics = 0x03;        // both bits: type G
constexpr std::uint16_t desktop = 0x04;         // disk and trash icons: a place on the desktop
constexpr std::uint16_t ask_parameters = 0x08;  // type P
constexpr std::uint16_t lower_case = 0x10;      // types f and p
// Made from a built-in registry line of the resource file: never written back.
constexpr std::uint16_t built_in = 0x20;
}  // namespace app_flags

// item kind
namespace item_kinds {
constexpr std::uint16_t file = 0, folder = 1, disk = 2, trash = 3;
}

// One desktop icon, installed program or document type of the registry.
struct app_entry {
    app_entry* next;
    std::uint16_t flags;
    std::uint16_t kind;
    std::int16_t object;  // the screen object of a desktop icon
    char* name;           // in text_pool
    char* doc_types;      // in text_pool; comma-separated patterns
    std::int16_t icon;
    std::int16_t doc_icon;
    std::uint16_t drive;  // upper-case letter of a disk icon, 0 none
    std::int16_t x, y;    // the desktop icon's cell, screen pixels
};

// The settings byte of the configuration, unpacked.
struct saved_settings {
    std::int16_t view_mode;  // 0 icons, 1 text lines
    std::int16_t sort_key;   // 0 name, 1 date, 2 size, 3 type
    std::int16_t confirm_deletes;
    std::int16_t confirm_copies;
    std::int16_t double_click_speed;  // 0 to 4
};

// One remembered directory window; an empty path marks an empty slot.
struct window_slot {
    std::int16_t first_column, first_row;
    std::int16_t x, y, w, h;  // outline in pixels
    std::int16_t origin_object;
    char path[slot_path_size];
};

struct config_storage {
    char config_buffer[config_buffer_size + 1];
    char text_pool[text_pool_size];
    std::uint16_t text_pool_used;

    app_entry apps[app_entry_pool_size];
    app_entry* free_apps;
    app_entry* registry;

    saved_settings settings;
    window_slot slots[window_slot_count];
    std::int16_t slots_read;           // W lines taken by the current read
    std::uint16_t start_drive;         // the drive current when the text was read, 0 = A:
    char file_beside[slot_path_size];  // where a saved text is written before it replaces the file

    // The desktop grid and the two drag outlines (points relative to an item).
    std::int16_t icon_cell_width, icon_cell_height;
    std::int16_t grid_step_x, grid_step_y;
    std::int16_t icon_outline[18];  // 9 points
    std::int16_t text_outline[10];  // 5 points

    // The loaded icon file.
    std::uint16_t icon_header[2];                       // end value, base value
    icon_descriptor icon_table[icon_record_count];      // masks in standard format
    icon_descriptor icon_templates[icon_record_count];  // masks and images in device format
    std::int16_t icon_count;                            // records before the end mark
    far_address icon_bitmaps;                           // the data after the records: bitmaps, names, name table
    far_address icon_mask_copies;                       // device-format copies of the masks
    std::uint16_t icon_data_size;                       // bytes from the records to the name table
    std::uint16_t bitmap_bytes;
    std::int16_t icon_name_count;
    std::int16_t mask_numbers[icon_bitmap_limit];
};

config_storage& config_data();

inline app_entry*& registry() { return config_data().registry; }
inline saved_settings& saved_settings_record() { return config_data().settings; }
inline window_slot* window_slots() { return config_data().slots; }
inline std::int16_t& icon_cell_width() { return config_data().icon_cell_width; }
inline std::int16_t& icon_cell_height() { return config_data().icon_cell_height; }
inline std::int16_t& grid_step_x() { return config_data().grid_step_x; }
inline std::int16_t& grid_step_y() { return config_data().grid_step_y; }
inline icon_descriptor* icon_table() { return config_data().icon_table; }
inline icon_descriptor* icon_templates() { return config_data().icon_templates; }
inline std::int16_t& icon_name_count() { return config_data().icon_name_count; }
