#pragma once
// A folder of a FAT file system read whole: the fixed root of FAT12 and
// FAT16 (a run of sectors), or the clusters of a folder's chain. Entries
// are found by their short names; their long names come with them. A
// folder ends at its first entry beginning with 00h, or at its last slot.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_system/fat/directory_entry.h"
#include "host/disk_system/fat/fat_volume.h"

namespace host {

// Folders longer than this (2 MiB of entries) are not ones DOS makes.
constexpr std::size_t most_folder_slots = 65536;

struct folder_item {
    directory_entry entry;
    std::string long_name;       // empty when it has none
    std::size_t first_slot = 0;  // of its long name, or its own slot
    std::size_t slot = 0;
};

struct fat_folder {
    std::uint32_t first_cluster = 0;  // 0: the fixed root
    bool root = false;
    std::vector<std::uint32_t> clusters;
    std::vector<std::uint8_t> bytes;
    std::vector<folder_item> items;  // in folder order, volume labels and deleted entries left out
    std::optional<folder_item> label;
    std::size_t end_slot = 0;  // the first slot never used
    std::string damage;        // when the folder cannot be read whole

    std::size_t slot_count() const { return bytes.size() / entry_bytes; }
    // Where slot `n` lies, from the volume's start.
    std::uint64_t offset_of(const fat_layout& layout, std::size_t n) const;
    const folder_item* named(const std::string& dos_name) const;
    // A long name the folder holds already (as Windows compares them: case aside).
    bool has_long_name(const std::string& name) const;
};

// The root folder, or the folder whose chain begins at `first_cluster`.
fat_folder read_root(const fat_volume& v);
fat_folder read_folder(const fat_volume& v, std::uint32_t first_cluster);

}  // namespace host
