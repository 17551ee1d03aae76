#pragma once
// What the copy and delete engine is asked to do and what it did, as plain
// records: the caller lists the items (a window's selection, a disk's whole
// root, a host drop, a paste) and the destination, and reads back whether the
// operation ran and where a copy went. The engine reads nothing of the
// screen. See docs/file-operations.md.
#include <cstdint>

#include "dirs/dirs_storage.h"

struct folder_list;

namespace file_operation_codes {
constexpr std::int16_t none = -1, count = 0, remove = 1, copy = 2;
}

// No folder lists more entries than the entry pool holds.
constexpr int operation_item_limit = dir_entry_pool_size;
// A search path of a window or of a drop target, 81 characters at most.
constexpr int operation_path_size = 82;

// One item of the source folder, as its listing found it: the fields of
// find-data bytes 21 to 42. The engine looks at each item afresh on the
// disk when it comes to it, so a listing that has aged since is no harm.
#pragma pack(push, 1)
struct operation_item {
    std::uint8_t attributes;  // folder_attribute for a folder
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    char name[13];  // NAME.EXT
};
#pragma pack(pop)
static_assert(sizeof(operation_item) == find_layout::entry_bytes);

struct file_operation_request {
    std::int16_t kind = file_operation_codes::none;  // remove or copy
    char source[operation_path_size] = {};           // the items' folder, D:\F\*.*
    // A copy's destination folder, D:\G\*.*. `onto_folder_item`: the drop
    // landed on a folder item, the last folder of the path, so a folder of
    // that name merges into it rather than going inside it.
    char destination[operation_path_size] = {};
    std::int16_t onto_folder_item = 0;
    std::uint16_t count = 0;
    operation_item items[operation_item_limit];
};

struct file_operation_result {
    // 1 when the operation ran, also when it was cancelled or stopped
    // half-way (the windows of the folders concerned are then read again);
    // 0 when there was none or it was refused before it started.
    std::int16_t ran = 0;
    // The folder a copy went into (empty for a delete), for those windows.
    char destination[operation_path_size] = {};
};

// The request's source folder is the list's, with no items yet.
void request_from_folder(file_operation_request& request, const folder_list* list);
// Adds an item of the list. false when the request is full.
bool add_operation_item(file_operation_request& request, const dir_entry* entry);
