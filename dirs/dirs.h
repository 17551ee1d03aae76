#pragma once
// File and folder lists: pools of dir_entry and folder_list nodes, reading a
// folder through find first/next, sorting, and the path routines.
#include <cstdint>

#include "dirs/dirs_storage.h"

namespace sort_keys {
constexpr std::uint16_t name = 0, date = 1, size = 2, type = 3;
}
constexpr std::uint16_t read_pool_exhausted = 100;
namespace dos_error_codes {
constexpr std::uint16_t invalid_function = 1, no_more_files = 18;
}

// Links both pools and gives find_data to the disk system.
void directory_model_init();
dir_entry* dir_entry_take();  // nullptr when the pool is empty
void dir_entry_give(dir_entry* entry);
void dir_entry_give_chain(dir_entry* first);
dir_entry* dir_entry_of_object(dir_entry* first, std::int16_t object);

// nullptr when all five lists are in use.
folder_list* folder_list_get(char drive, const char* folder, const char* name, const char* extension,
                             std::uint16_t attributes);
void folder_list_release(folder_list* list);

// -> the error code of the find call that ended the search (18 after a
// complete read), or 100 when the dir_entry pool ran out. The entries read
// stay in the list, sorted, in every case. When the pool runs out the search
// goes on without taking nodes, so `found` counts every entry of the folder.
std::uint16_t read_folder(folder_list* list);
// 0 when the drive and folder can be entered and searched (an empty folder
// too), else the disk system's error code. Leaves the drive and folder
// current, as enter_path does.
std::uint16_t folder_unreadable(char drive, const char* folder);
// 1 when a read with this result found nothing because the folder could not
// be searched (gone, no permission): not an empty folder.
std::int16_t folder_read_failed(const folder_list* list, std::uint16_t result);
// 1 when the last read left entries of the folder out of the list (the pool
// ran out): the list must not be shown or used as the whole folder.
std::int16_t folder_list_is_partial(const folder_list* list);

// count -1 walks the list into sort_table first; any other count means
// sort_table already holds the entries. -> the new first entry.
dir_entry* sort_entries(std::int16_t count, dir_entry* first);
std::int16_t compare_entries(const dir_entry* a, const dir_entry* b);
std::int16_t compare_by_key(const dir_entry* a, const dir_entry* b, std::uint16_t key);

// Buffers: folder 65 bytes, name 9, extension 4.
void split_path(const char* path, char* drive, char* folder, char* name, char* extension);
void join_path(char drive, const char* folder, const char* name, const char* extension, char* out);
// Makes the drive and folder current; always 1. A failed folder change shows
// only in dos_error_flag(). A drive letter of 0 does nothing.
std::int16_t enter_path(char drive, const char* folder);
