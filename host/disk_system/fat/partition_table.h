#pragma once
// The partition table (MBR) of a hard-disk image: where its FAT partitions
// lie. Only the four primary entries are read.
#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct partition_place {
    std::uint64_t offset = 0;  // bytes from the image's start
    std::uint64_t bytes = 0;
};

struct partition_choice {
    std::optional<partition_place> place;
    std::string why;  // when there is none
};

// Whether the first sector of an image is a partition table: its signature
// and four entries that are empty or lie after the table.
bool is_partition_table(const std::uint8_t* sector, std::size_t bytes);

// Partition `number` (1 to 4), or with 0 the first FAT partition, checked
// to lie within an image of `image_bytes`.
partition_choice fat_partition(const std::uint8_t* sector, std::uint64_t image_bytes, int number);

}  // namespace host
