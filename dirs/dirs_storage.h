#pragma once
// The directory model's records and static storage, one record in the data
// segment.
#include <cstddef>
#include <cstdint>

struct app_entry;

constexpr int dir_entry_pool_size = 400;
constexpr int folder_list_pool_size = 5;
constexpr int path_size = 68;                    // 67 characters and the terminator
constexpr std::uint8_t folder_attribute = 0x10;  // the DOS attribute bit of a folder

namespace find_layout {
constexpr int attributes = 21, time = 22, date = 24, size = 26, name = 30;
constexpr int entry_bytes = 22;  // attributes to the end of the name
}  // namespace find_layout

// One file or folder of a listed folder. The fields from `attributes` to
// `name` keep the order and widths of find-data bytes 21 to 42 and are filled
// by one copy; the text-line view reads them from the address of
// `attributes` on.
#pragma pack(push, 1)
struct dir_entry {
    dir_entry* next;
    std::uint8_t attributes;  // folder_attribute for a folder
    std::uint16_t time;       // hours 15-11, minutes 10-5, seconds/2 4-0
    std::uint16_t date;       // years since 1980 15-9, month 8-5, day 4-0
    std::uint32_t size;
    char name[13];
    std::int16_t object;  // screen object showing it, -1 none
    app_entry* app;
    std::uint16_t is_program;
    std::uint8_t align[6];
};
#pragma pack(pop)
static_assert(offsetof(dir_entry, name) + 13 - offsetof(dir_entry, attributes) == find_layout::entry_bytes);
static_assert(sizeof(dir_entry) % 8 == 0);

struct folder_list {
    folder_list* next;
    std::uint16_t attributes;  // mask for find first
    char path[path_size];      // search path, e.g. C:\LETTERS\*.*
    dir_entry* entries;
    std::int16_t count;
    std::uint32_t total;
    // Entries the folder holds, "." and ".." not counted: more than `count`
    // when the entry pool ran out during the read (folder_list_is_partial).
    std::uint16_t found;
};

struct dirs_storage {
    dir_entry entries[dir_entry_pool_size];
    dir_entry* free_entries;
    folder_list lists[folder_list_pool_size];
    folder_list* free_lists;
    folder_list* used_lists;
    std::uint8_t find_data[128];
    dir_entry* sort_table[dir_entry_pool_size];
    // While sorting by type: each sort_table entry's extension (its '.', or
    // the end of its name), found once and moved along with the entry.
    const char* sort_types[dir_entry_pool_size];
    std::uint16_t sort_key;   // 0 name, 1 date, 2 size, 3 type
    std::uint16_t view_mode;  // 0 icons, 1 text lines
    char path_scratch[path_size];
};

dirs_storage& dirs_data();
