/*
 * Turns an image file into a mapped FAT volume, then gives byte access to it. Mapping runs in a
 * fixed order: the layout from the first bytes, the FAT into memory, then the check of the volume,
 * and a volume is handed out only when all three succeed. Later reads and writes count from the
 * volume's start, to which the partition's place in the image is added. Open files are held by
 * weak references, so the volume never keeps their shared state alive.
 */
#include "host/disk_system/fat/fat_volume.h"

#include <vector>

#include "host/disk_system/fat/partition_table.h"
#include "host/disk_system/fat/volume_check.h"

namespace host {

fat_volume::mapping fat_volume::open(const std::string& path, int partition) {
    image_file::opening o = image_file::open(path);
    if (!o.ok) {
        mapping m;
        m.why = o.why;
        return m;
    }
    return read(std::move(o.file), path, partition);
}

fat_volume::mapping fat_volume::read(image_file file, const std::string& path, int partition) {
    mapping m;
    image_file::opening o{std::move(file), true, {}};
    o.file.refresh_size();
    std::vector<std::uint8_t> start(4096, 0);
    std::size_t have = std::size_t(std::min<std::uint64_t>(o.file.size(), start.size()));
    if (!o.file.read_at(0, start.data(), have)) {
        m.why = "cannot read " + path;
        return m;
    }
    std::uint64_t offset = 0, bytes = o.file.size();
    // With no partition number, a layout readable at byte 0 wins, and a partition table is
    // considered only when there is none.
    layout_reading whole = partition ? layout_reading{} : read_fat_layout(start.data(), have, bytes);
    layout_reading reading = whole;
    bool partitioned = false;
    if (!whole.facts && (partition || is_partition_table(start.data(), have))) {
        partition_choice choice = fat_partition(start.data(), bytes, partition);
        if (!choice.place) {
            m.why = path + ": " + choice.why;
            return m;
        }
        offset = choice.place->offset, bytes = choice.place->bytes, partitioned = true;
        // The buffer now takes the partition's first bytes, so the table in it must already have
        // been evaluated. Under 4096 bytes the tail is stale, hence the shorter length passed on
        // below.
        if (!o.file.read_at(offset, start.data(), std::size_t(std::min<std::uint64_t>(bytes, start.size())))) {
            m.why = "cannot read " + path;
            return m;
        }
        reading = read_fat_layout(start.data(), std::size_t(std::min<std::uint64_t>(bytes, start.size())), bytes);
    }
    if (!reading.facts) {
        m.known = partitioned || partition || reading.looked_like_fat;
        m.why = path + " is not a disk image Korvane can read: " + (partitioned ? "its partition: " : "") + reading.why;
        return m;
    }
    bool diskette = !partitioned && diskette_format_of_size(o.file.size()) != nullptr;
    std::shared_ptr<fat_volume> v(new fat_volume(std::move(o.file), path, partition, offset, *reading.facts, diskette));
    std::string why;
    if (!v->table_.read(v->image_, offset, v->layout_, why)) {
        m.why = path + ": " + why;
        return m;
    }
    if (std::string damage = check_volume(*v); !damage.empty()) {
        m.why = path + ": " + damage;
        return m;
    }
    m.volume = std::move(v);
    return m;
}

bool fat_volume::read(std::uint64_t offset, void* out, std::size_t count) const {
    // Byte 512 of a partition at image byte 32256 is image byte 32768. The limit is the layout's
    // size, not the image's; a range may end exactly on it.
    return offset + count <= layout_.volume_bytes() && image_.read_at(offset_ + offset, out, count);
}

bool fat_volume::write(std::uint64_t offset, const void* in, std::size_t count) {
    return offset + count <= layout_.volume_bytes() && image_.write_at(offset_ + offset, in, count);
}

bool fat_volume::zero(std::uint64_t offset, std::size_t count) {
    static const std::vector<std::uint8_t> zeros(65536, 0);
    // 150000 bytes go out as 65536, 65536 and 18928; a failure leaves the earlier pieces zeroed.
    while (count) {
        std::size_t n = std::min(count, zeros.size());
        if (!write(offset, zeros.data(), n)) return false;
        offset += n;
        count -= n;
    }
    return true;
}

std::string fat_volume::damage_of(std::uint32_t first_cluster) const {
    auto it = damaged_.find(first_cluster);
    return it == damaged_.end() ? std::string() : it->second;
}

void fat_volume::mark_damaged(std::uint32_t first_cluster, std::string why) {
    damaged_.emplace(first_cluster, std::move(why));
}

std::shared_ptr<open_entry> fat_volume::opened(std::uint64_t entry_offset) const {
    auto it = open_.find(entry_offset);
    // lock() gives null once the handles are gone, even while the key still waits for
    // forget_closed.
    return it == open_.end() ? nullptr : it->second.lock();
}

void fat_volume::remember(const std::shared_ptr<open_entry>& e) { open_[e->entry_offset] = e; }

bool fat_volume::files_open() const {
    for (auto& [offset, entry] : open_)
        if (!entry.expired()) return true;
    return false;
}

void fat_volume::forget_closed() {
    std::erase_if(open_, [](auto& kv) { return kv.second.expired(); });
}

bool fat_volume::write_boot_label(const std::string& label) {
    if (!boot_.has_parameter_block) return true;
    // The signature lies 2 bytes into the extended fields and the label 7, so at 0x2B, or 0x47 on
    // FAT32. Without signature 0x29 there is no label field to fill, which counts as success.
    std::size_t extended = layout_.type == fat_type::fat32 ? 0x40 : 0x24;
    std::uint8_t signature = 0;
    if (!read(extended + 2, &signature, 1)) return false;
    if (signature != 0x29) return true;
    std::string padded = (label.empty() ? std::string("NO NAME") : label).substr(0, 11);
    padded.resize(11, ' ');
    if (!write(extended + 7, padded.data(), 11)) return false;
    // FAT32 keeps a copy of its boot sector, which must stay the same.
    std::uint8_t backup[2] = {};
    // Bytes 0x32 and 0x33 hold the copy's sector number, low byte first: sector 6 of 512 bytes has
    // its label at 3072 + 71 = 3143.
    if (layout_.type == fat_type::fat32 && read(0x32, backup, 2)) {
        std::uint32_t sector = std::uint32_t(backup[0] | backup[1] << 8);
        if (sector && sector < layout_.reserved_sectors &&
            !write(std::uint64_t(sector) * layout_.bytes_per_sector + extended + 7, padded.data(), 11))
            return false;
    }
    boot_.label = label;
    return true;
}

}  // namespace host
