/*
 * Works out where the parts of a FAT volume lie, from its boot sector or from its size alone.
 * read_fat_layout() prefers the parameter block, and falls back to the diskette table when there
 * is none and the first FAT's opening bytes agree. Both ways end in settle(), which counts the
 * clusters and derives the FAT type from them. A reading carries either facts or, in why, the
 * reason there are none.
 */
#include "host/disk_system/fat/fat_layout.h"

#include "host/disk_system/fat/little_endian.h"

namespace host {

namespace {

// Looked up by exact byte size, so each size may appear once. The media byte would not do as a
// key: 0xF9 stands for both 737280 and 1228800. Sizes agree with the geometry, as in 1474560 / 512
// = 2880 = 18 sectors x 2 heads x 80 tracks.
constexpr diskette_format diskettes[] = {
    {163840, 1, 64, 1, 0xFE, 8, 1},    {184320, 1, 64, 2, 0xFC, 9, 1},    {327680, 2, 112, 1, 0xFF, 8, 2},
    {368640, 2, 112, 2, 0xFD, 9, 2},   {737280, 2, 112, 3, 0xF9, 9, 2},   {1228800, 1, 224, 7, 0xF9, 15, 2},
    {1474560, 1, 224, 9, 0xF0, 18, 2}, {2949120, 2, 240, 9, 0xF0, 36, 2},
};

// Zero is refused, which also keeps settle() from dividing by a cluster size of 0.
bool power_of_two(std::uint32_t v) { return v && !(v & (v - 1)); }

std::string trimmed(const std::uint8_t* bytes, std::size_t n) {
    std::string s(reinterpret_cast<const char*>(bytes), n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// Counts the clusters and settles the type; the reason when the figures
// cannot describe a file system in `volume_bytes`.
std::string settle(fat_layout& l, bool fat32, std::uint64_t volume_bytes) {
    // Sectors ahead of the first cluster. With 1 reserved, two FATs of 2 and a root of 7 sectors
    // this is 12; of 720 sectors 708 remain, which makes 354 clusters of 2. A last part-cluster is
    // dropped.
    std::uint64_t meta =
        std::uint64_t(l.reserved_sectors) + std::uint64_t(l.fat_count) * l.sectors_per_fat + l.root_sectors();
    if (meta >= l.total_sectors) return "its FATs and root folder leave no room for files";
    l.cluster_count = std::uint32_t((l.total_sectors - meta) / l.sectors_per_cluster);
    if (l.cluster_count == 0) return "it has no clusters for files";
    // Without FAT32 the count alone decides: 4084 clusters are FAT12, 4085 are FAT16.
    l.type = fat32 ? fat_type::fat32 : l.cluster_count < 4085 ? fat_type::fat12 : fat_type::fat16;
    std::uint64_t bits = l.type == fat_type::fat12 ? 12 : l.type == fat_type::fat16 ? 16 : 32;
    if (l.type == fat_type::fat32 && l.cluster_count > 0x0FFFFFF5) return "it has more clusters than FAT32 can number";
    // The FAT needs two entries more than there are clusters, since numbering starts at 2. One
    // 512-byte sector holds 4096 / 12 = 341 FAT12 entries, enough for 339 clusters.
    if (std::uint64_t(l.sectors_per_fat) * l.bytes_per_sector * 8 / bits < std::uint64_t(l.cluster_count) + 2)
        return "its FAT is too small for its clusters";
    if (l.volume_bytes() > volume_bytes) return "the image is shorter than the file system it holds";
    if (fat32 && !l.valid_cluster(l.root_cluster)) return "its root folder's cluster is out of range";
    return {};
}

layout_reading from_parameter_block(const std::uint8_t* b, std::uint64_t volume_bytes) {
    layout_reading r;
    fat_boot_facts f;
    fat_layout& l = f.layout;
    l.bytes_per_sector = read16(b + 0x0B);
    l.sectors_per_cluster = b[0x0D];
    l.reserved_sectors = read16(b + 0x0E);
    l.fat_count = b[0x10];
    l.root_entries = read16(b + 0x11);
    // The 16-bit count is 0 when the size is held in the 32-bit field.
    l.total_sectors = read16(b + 0x13) ? read16(b + 0x13) : read32(b + 0x20);
    l.media = b[0x15];
    std::uint32_t fat16_size = read16(b + 0x16);
    // A 16-bit FAT size of 0 marks FAT32, whose own fields then give the FAT size, root cluster
    // and info sector.
    bool fat32 = fat16_size == 0;
    l.sectors_per_fat = fat32 ? read32(b + 0x24) : fat16_size;
    if (fat32) {
        l.root_cluster = read32(b + 0x2C);
        l.info_sector = read16(b + 0x30);
        // An info sector outside the reserved area is treated as none, rather than failing the
        // whole volume.
        if (l.info_sector == 0xFFFF || l.info_sector >= l.reserved_sectors) l.info_sector = 0;
    }
    // These checks come before settle(), which divides by the cluster size and relies on the other
    // figures being sensible. The first one that fails gives the reason.
    if (l.bytes_per_sector < 512 || l.bytes_per_sector > 4096 || !power_of_two(l.bytes_per_sector))
        r.why = "its sector size is not 512, 1024, 2048 or 4096 bytes";
    else if (!power_of_two(l.sectors_per_cluster) || l.cluster_bytes() > 65536)
        r.why = "its cluster size is not a power of two up to 64 KB";
    else if (l.reserved_sectors == 0)
        r.why = "it reserves no boot sector";
    else if (l.fat_count == 0 || l.fat_count > 4)
        r.why = "it has no FAT, or more than four";
    else if (l.total_sectors == 0 || l.sectors_per_fat == 0)
        r.why = "its size or its FAT size is 0";
    else if (fat32 != (l.root_entries == 0))
        r.why = "its root folder is neither a fixed one nor a FAT32 one";
    if (!r.why.empty()) return r;
    r.why = settle(l, fat32, volume_bytes);
    if (!r.why.empty()) return r;
    // The extended block starts further on in FAT32, but its inner offsets are the same: mark at
    // 2, serial at 3, label at 7. A mark of 0x28 gives a serial and no label.
    std::size_t extended = fat32 ? 0x40 : 0x24;
    if (b[extended + 2] == 0x29 || b[extended + 2] == 0x28) f.serial = read32(b + extended + 3);
    if (b[extended + 2] == 0x29) f.label = trimmed(b + extended + 7, 11);
    r.facts = f;
    return r;
}

}  // namespace

const diskette_format* diskette_format_of_size(std::uint64_t bytes) {
    for (const diskette_format& f : diskettes)
        if (f.bytes == bytes) return &f;
    return nullptr;
}

fat_layout layout_of(const diskette_format& f) {
    fat_layout l;
    l.sectors_per_cluster = f.sectors_per_cluster;
    l.root_entries = f.root_entries;
    l.total_sectors = f.bytes / 512;
    l.sectors_per_fat = f.sectors_per_fat;
    l.media = f.media;
    // Fills in the cluster count and the type, which the table does not hold.
    settle(l, false, f.bytes);
    return l;
}

layout_reading read_fat_layout(const std::uint8_t* start, std::size_t start_bytes, std::uint64_t volume_bytes) {
    layout_reading r;
    if (start_bytes < 512) {
        r.why = "it is too small to hold a boot sector";
        return r;
    }
    // A parameter block follows a jump instruction; DOS 1 diskettes begin
    // with code or nothing at all.
    bool jump = start[0] == 0xEB || start[0] == 0xE9;
    if (jump && read16(start + 0x0B) != 0) {
        layout_reading r = from_parameter_block(start, volume_bytes);
        // Set even when the block was refused, so a caller can tell a faulty FAT volume from
        // something else.
        r.looked_like_fat = true;
        return r;
    }
    const diskette_format* f = diskette_format_of_size(volume_bytes);
    // With no parameter block, the size picks the format and the FAT at byte 512 must confirm it
    // with the media byte and two 0xFF bytes. Index 514 is read, hence more than 514 bytes are
    // needed.
    if (f && start_bytes > 514 && start[512] == f->media && start[513] == 0xFF && start[514] == 0xFF) {
        fat_boot_facts facts;
        facts.layout = layout_of(*f);
        facts.has_parameter_block = false;
        r.facts = facts;
        return r;
    }
    r.why = jump ? "its boot sector has no parameter block" : "it holds no FAT file system";
    return r;
}

}  // namespace host
