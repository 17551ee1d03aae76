#pragma once
// Changing a folder of a FAT file system: free slots found (or the folder's
// chain lengthened by a zeroed cluster), an entry written with its long
// name, an entry deleted. A new entry's long-name pieces are written before
// its short entry, so the entry appears whole or not at all; a deleted
// entry loses its short entry first.
#include <array>
#include <cstdint>
#include <vector>

#include "host/disk_system/dos_result.h"
#include "host/disk_system/fat/fat_folder.h"

namespace host {

using entry_record = std::array<std::uint8_t, entry_bytes>;

// The first of `count` free slots in a row, the folder lengthened where it
// must be. Error 82 when a fixed root, or the longest folder, has no room,
// or the disk has no cluster left for it; 29 on a host error.
dos_result<std::size_t> make_room(fat_volume& v, fat_folder& f, std::size_t count);

// Writes `records` (long-name pieces, then the short entry) from slot `first` on.
std::uint16_t write_records(fat_volume& v, fat_folder& f, std::size_t first, const std::vector<entry_record>& records);

// The records of a new entry: its long name's pieces when `long_name` is
// not empty (and can be one), then the short entry.
std::vector<entry_record> records_for(const directory_entry& e, const std::string& long_name);

// Marks the item's slots deleted, its short entry first.
std::uint16_t delete_item(fat_volume& v, fat_folder& f, const folder_item& item);

// Rewrites the item's short entry in place.
std::uint16_t rewrite_entry(fat_volume& v, fat_folder& f, const folder_item& item, const directory_entry& e);

}  // namespace host
