#pragma once
// The boot sector and its BIOS parameter block: where a FAT file system
// keeps its FATs, its root folder and its clusters. The FAT's type follows
// from the parameter block as dosfstools and Linux read it: FAT32 when the
// 16-bit FAT size is 0, else FAT12 below 4085 clusters and FAT16 above.
// Diskette images of DOS 1 have no parameter block; they are known by their
// size and the media byte that begins their FAT.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

enum class fat_type { fat12, fat16, fat32 };

struct fat_layout {
    std::uint32_t bytes_per_sector = 512;
    std::uint32_t sectors_per_cluster = 1;
    std::uint32_t reserved_sectors = 1;
    std::uint32_t fat_count = 2;
    std::uint32_t root_entries = 0;  // FAT12/16: the fixed root's slots
    std::uint32_t total_sectors = 0;
    std::uint32_t sectors_per_fat = 0;
    std::uint8_t media = 0xF8;
    std::uint32_t root_cluster = 0;  // FAT32: the root folder's first cluster
    std::uint32_t info_sector = 0;   // FAT32: the FSInfo sector, 0 for none
    fat_type type = fat_type::fat12;
    std::uint32_t cluster_count = 0;  // data clusters, numbered 2 to cluster_count + 1

    std::uint32_t cluster_bytes() const { return bytes_per_sector * sectors_per_cluster; }
    std::uint64_t fat_offset(std::uint32_t copy) const {
        return std::uint64_t(reserved_sectors + copy * sectors_per_fat) * bytes_per_sector;
    }
    std::uint64_t root_offset() const { return fat_offset(fat_count); }
    std::uint32_t root_sectors() const { return (root_entries * 32 + bytes_per_sector - 1) / bytes_per_sector; }
    std::uint64_t data_offset() const { return root_offset() + std::uint64_t(root_sectors()) * bytes_per_sector; }
    std::uint64_t cluster_offset(std::uint32_t cluster) const {
        return data_offset() + std::uint64_t(cluster - 2) * cluster_bytes();
    }
    std::uint64_t volume_bytes() const { return std::uint64_t(total_sectors) * bytes_per_sector; }
    bool valid_cluster(std::uint32_t c) const { return c >= 2 && c <= cluster_count + 1; }
};

// What the boot sector says besides the layout.
struct fat_boot_facts {
    fat_layout layout;
    std::uint32_t serial = 0;
    std::string label;  // the boot sector's copy, trailing blanks cut; may be "NO NAME"
    bool has_parameter_block = true;
};

struct layout_reading {
    std::optional<fat_boot_facts> facts;
    std::string why;  // when there is none: what is wrong, for the user
    // A boot sector with a parameter block was there, but its figures are wrong.
    bool looked_like_fat = false;
};

// `start` holds the volume's first bytes (at least 513 of them where the
// volume has them: the boot sector and the first byte of the FAT);
// `volume_bytes` is how many bytes the volume has in the image.
layout_reading read_fat_layout(const std::uint8_t* start, std::size_t start_bytes, std::uint64_t volume_bytes);

// The standard diskettes, from 160K to 2880K: their layout as DOS formats
// them, and the BIOS geometry the boot sector records.
struct diskette_format {
    std::uint32_t bytes;
    std::uint32_t sectors_per_cluster, root_entries, sectors_per_fat;
    std::uint8_t media;
    std::uint16_t sectors_per_track, heads;
};
const diskette_format* diskette_format_of_size(std::uint64_t bytes);
fat_layout layout_of(const diskette_format& f);

}  // namespace host
