#pragma once
// One 32-byte entry of a FAT folder: the short (8.3) name, the attributes,
// the case of a lower-case 8.3 name (byte 12, as Windows NT and mtools keep
// it), the times, the first cluster and the size. Long names live in
// entries of their own before it (long_names.h).
#include <array>
#include <cstdint>
#include <string>

#include "host/disk_system/dos_time.h"

namespace host {

constexpr std::size_t entry_bytes = 32;
constexpr std::uint8_t end_of_folder = 0x00, deleted_entry = 0xE5, long_name_attributes = 0x0F;

namespace name_case {
constexpr std::uint8_t lower_base = 0x08, lower_extension = 0x10;
}

struct directory_entry {
    std::array<std::uint8_t, 11> short_name{};  // blank-padded, as on disk (0x05 for a leading 0xE5)
    std::uint8_t attributes = 0;
    std::uint8_t case_bits = 0;
    dos_stamp created;
    dos_stamp written;
    std::uint16_t accessed_date = 0;
    std::uint32_t first_cluster = 0;
    std::uint32_t size = 0;

    // "NAME.EXT" as DOS lists it ("." and ".." for the folder links).
    std::string name() const;
    // The name the case bits give ("readme.txt"); the short name without them.
    std::string cased_name() const;
};

directory_entry decode_entry(const std::uint8_t* bytes);
void encode_entry(const directory_entry& e, std::uint8_t* bytes);

// The 11 bytes of a DOS name "NAME.EXT" (upper case, valid 8.3, or "." / "..").
std::array<std::uint8_t, 11> short_name_bytes(const std::string& dos_name);

}  // namespace host
