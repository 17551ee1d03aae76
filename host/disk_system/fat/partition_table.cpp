/*
 * Recognises a partition table in an image's first sector and turns one of its entries into a byte
 * range. Both public functions decode entries through one helper that does not check the sector's
 * length, so 512 bytes must be there before a partition is asked for. The answer holds either a
 * place or a reason in words.
 */
#include "host/disk_system/fat/partition_table.h"

#include "host/disk_system/fat/little_endian.h"

namespace host {

namespace {

constexpr std::size_t table_at = 446;

struct table_entry {
    std::uint8_t type;
    std::uint64_t first, count;  // sectors of 512 bytes
};

// The third entry (i = 2) starts at 446 + 32 = 478; the fourth ends at 510, where the signature
// begins.
table_entry entry(const std::uint8_t* sector, int i) {
    const std::uint8_t* e = sector + table_at + 16 * i;
    return {e[4], read32(e + 8), read32(e + 12)};
}

bool fat_type_code(std::uint8_t type) {
    switch (type) {
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x0B:
        case 0x0C:
        case 0x0E:
        case 0x11:
        case 0x14:
        case 0x16:
        case 0x1B:
        case 0x1C:
        case 0x1E:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool is_partition_table(const std::uint8_t* sector, std::size_t bytes) {
    if (bytes < 512 || sector[510] != 0x55 || sector[511] != 0xAA) return false;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* e = sector + table_at + 16 * i;
        table_entry t = entry(sector, i);
        if (t.type == 0) continue;
        // A FAT boot sector can end in the same signature, so the entries must look plausible too.
        if ((e[0] != 0x00 && e[0] != 0x80) || t.first == 0 || t.count == 0) return false;
        any = true;
    }
    return any;
}

partition_choice fat_partition(const std::uint8_t* sector, std::uint64_t image_bytes, int number) {
    partition_choice c;
    if (number < 0 || number > 4) {
        c.why = "a partition is numbered 1 to 4";
        return c;
    }
    for (int i = 0; i < 4; ++i) {
        table_entry t = entry(sector, i);
        // A partition asked for by number is taken whatever its type; only the search with 0 goes
        // by type.
        if (number ? i != number - 1 : !fat_type_code(t.type)) continue;
        if (t.type == 0) {
            c.why = "partition " + std::to_string(number) + " is empty";
            return c;
        }
        // The fields are 64 bits wide, so this cannot overflow. First 63 and count 1000 need an
        // image of 1063 * 512 = 544256 bytes.
        if ((t.first + t.count) * 512 > image_bytes) {
            c.why = "partition " + std::to_string(i + 1) + " reaches past the end of the image";
            return c;
        }
        c.place = partition_place{t.first * 512, t.count * 512};
        return c;
    }
    c.why = number ? "there is no partition " + std::to_string(number) : "its partition table holds no FAT partition";
    return c;
}

}  // namespace host
