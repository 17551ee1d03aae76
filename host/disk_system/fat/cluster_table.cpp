/*
 * Keeps the first FAT copy in memory and does all chain work there; the disk changes only in
 * `write_changes`. `read` must come first, as it sets the layout, the end and bad marks and the
 * free count that the rest rely on. Changes go through `set`, which keeps the free count and the
 * changed sectors in step with the bytes. `find_free` only proposes clusters, and `link` takes
 * them.
 */
#include "host/disk_system/fat/cluster_table.h"

#include "host/disk_system/fat/little_endian.h"

namespace host {

namespace {

constexpr std::uint32_t info_lead = 0x41615252, info_middle = 0x61417272;

}  // namespace

bool cluster_table::read(const image_file& image, std::uint64_t volume_offset, const fat_layout& layout,
                         std::string& why) {
    layout_ = layout;
    volume_offset_ = volume_offset;
    switch (layout.type) {
        case fat_type::fat12:
            // Any value from `end_from_` up ends a chain, while `end_mark_` is the one written.
            // The bad mark lies just below, so `is_end` doesn't match it.
            end_from_ = 0xFF8, end_mark_ = 0xFFF, bad_ = 0xFF7;
            break;
        case fat_type::fat16:
            end_from_ = 0xFFF8, end_mark_ = 0xFFFF, bad_ = 0xFFF7;
            break;
        case fat_type::fat32:
            end_from_ = 0x0FFFFFF8, end_mark_ = 0x0FFFFFFF, bad_ = 0x0FFFFFF7;
            break;
    }
    bytes_.assign(std::size_t(layout.sectors_per_fat) * layout.bytes_per_sector, 0);
    if (!image.read_at(volume_offset + layout.fat_offset(0), bytes_.data(), bytes_.size())) {
        why = "its FAT cannot be read";
        return false;
    }
    changed_.assign(layout.sectors_per_fat, false);
    free_ = 0;
    // Clusters are numbered from 2, so 100 clusters run from 2 to 101.
    for (std::uint32_t c = 2; c <= layout.cluster_count + 1; ++c)
        if (raw(c) == 0) ++free_;
    return true;
}

// Checks no range: the caller must pass a cluster whose entry lies within `bytes_`.
std::uint32_t cluster_table::raw(std::uint32_t c) const {
    switch (layout_.type) {
        case fat_type::fat12: {
            // Two 12-bit entries share three bytes. Cluster 4 starts at byte 6 and takes the low
            // 12 bits; cluster 5 starts at byte 7 and takes the high 12.
            std::uint32_t at = c + c / 2;
            std::uint32_t v = read16(&bytes_[at]);
            return c & 1 ? v >> 4 : v & 0xFFF;
        }
        case fat_type::fat16:
            return read16(&bytes_[std::size_t(c) * 2]);
        case fat_type::fat32:
            return read32(&bytes_[std::size_t(c) * 4]) & 0x0FFFFFFF;
    }
    return 0;
}

std::uint32_t cluster_table::entry(std::uint32_t cluster) const {
    // A number outside the volume reads as bad, so a stray link can't index past the table.
    return layout_.valid_cluster(cluster) ? raw(cluster) : bad_;
}

void cluster_table::mark(std::uint32_t c) {
    std::size_t first = 0, last = 0;
    switch (layout_.type) {
        case fat_type::fat12:
            first = c + c / 2, last = first + 1;
            break;
        case fat_type::fat16:
            first = std::size_t(c) * 2, last = first + 1;
            break;
        case fat_type::fat32:
            first = std::size_t(c) * 4, last = first + 3;
            break;
    }
    changed_[first / layout_.bytes_per_sector] = true;
    // A FAT12 entry can straddle two sectors: with 512-byte sectors, cluster 341 lies in bytes 511
    // and 512.
    changed_[last / layout_.bytes_per_sector] = true;
}

void cluster_table::set(std::uint32_t c, std::uint32_t value) {
    if (!layout_.valid_cluster(c)) return;
    std::uint32_t old = raw(c);
    if (old == value) return;
    if (old == 0) --free_;
    if (value == 0) ++free_;
    switch (layout_.type) {
        case fat_type::fat12: {
            std::uint8_t* p = &bytes_[c + c / 2];
            std::uint32_t v = read16(p);
            // Keeps the four bits that belong to the neighbouring entry. Setting cluster 5 to
            // 0xABC makes the word 0xABC0 plus cluster 4's top four bits.
            v = c & 1 ? (v & 0x000F) | (value << 4) : (v & 0xF000) | (value & 0xFFF);
            write16(p, std::uint16_t(v));
            break;
        }
        case fat_type::fat16:
            write16(&bytes_[std::size_t(c) * 2], std::uint16_t(value));
            break;
        case fat_type::fat32: {
            std::uint8_t* p = &bytes_[std::size_t(c) * 4];
            // A FAT32 entry has 28 bits; the top four are reserved and stay as they were.
            write32(p, (read32(p) & 0xF0000000) | (value & 0x0FFFFFFF));
            break;
        }
    }
    mark(c);
    info_changed_ = true;
}

cluster_chain cluster_table::chain(std::uint32_t first) const {
    cluster_chain out;
    std::uint32_t c = first;
    for (;;) {
        // A `first` of 0, as an empty file has, also ends here: damage and no clusters.
        if (!layout_.valid_cluster(c)) {
            out.broken_link = c;
            out.damage = "a cluster chain leads out of the disk";
            return out;
        }
        // A whole chain can't be longer than the volume. With three clusters, a loop 2, 3, 2, 3
        // stops at the fourth, so `clusters` then holds repeats.
        if (out.clusters.size() > layout_.cluster_count) {
            out.damage = "a cluster chain runs in a loop";
            return out;
        }
        out.clusters.push_back(c);
        std::uint32_t next = raw(c);
        // Tested before the value is followed, since an end mark is no valid cluster number.
        if (is_end(next)) return out;
        if (next == 0 || next == 1 || next == bad_) {
            out.broken_link = next;
            out.damage = next == bad_ ? "a cluster chain meets a bad cluster" : "a cluster chain meets a free cluster";
            return out;
        }
        c = next;
    }
}

void cluster_table::link(std::uint32_t before, const std::vector<std::uint32_t>& clusters) {
    if (clusters.empty()) return;
    // Overwrites the old link of `before`, so clusters that followed it are no longer reached from
    // it.
    if (before) set(before, clusters.front());
    for (std::size_t i = 0; i + 1 < clusters.size(); ++i) set(clusters[i], clusters[i + 1]);
    set(clusters.back(), end_mark_);
}

void cluster_table::release(const std::vector<std::uint32_t>& clusters) {
    for (std::uint32_t c : clusters) set(c, 0);
}

std::vector<std::uint32_t> cluster_table::find_free(std::uint32_t count) {
    std::vector<std::uint32_t> found;
    std::uint32_t total = layout_.cluster_count;
    std::uint32_t c = layout_.valid_cluster(next_free_) ? next_free_ : 2;
    // Looks at each cluster once at most, wrapping from the last to 2. The result may be shorter
    // than `count`, so callers must check its size.
    for (std::uint32_t looked = 0; looked < total && found.size() < count; ++looked) {
        if (raw(c) == 0 && !(c < held_.size() && held_[c])) found.push_back(c);
        c = c == total + 1 ? 2 : c + 1;
    }
    next_free_ = c;
    return found;
}

void cluster_table::hold(std::uint32_t cluster) {
    if (!layout_.valid_cluster(cluster) || raw(cluster) != 0) return;
    // Made on the first hold, with two more places than clusters so that a cluster number is its
    // own index.
    if (held_.empty()) held_.assign(std::size_t(layout_.cluster_count) + 2, false);
    if (!held_[cluster]) ++held_count_;
    held_[cluster] = true;
}

bool cluster_table::write_changes(image_file& image) {
    const std::uint32_t sector = layout_.bytes_per_sector;
    for (std::uint32_t s = 0; s < changed_.size();) {
        if (!changed_[s]) {
            ++s;
            continue;
        }
        // Neighbouring changed sectors go out as one write: 3, 4 and 5 become a single run of
        // three for each copy.
        std::uint32_t end = s;
        while (end < changed_.size() && changed_[end]) changed_[end++] = false;
        for (std::uint32_t copy = 0; copy < layout_.fat_count; ++copy)
            if (!image.write_at(volume_offset_ + layout_.fat_offset(copy) + std::uint64_t(s) * sector,
                                &bytes_[std::size_t(s) * sector], std::size_t(end - s) * sector))
                return false;
        s = end;
    }
    if (!info_changed_ || !layout_.info_sector) return true;
    info_changed_ = false;
    std::vector<std::uint8_t> info(sector);
    std::uint64_t at = volume_offset_ + std::uint64_t(layout_.info_sector) * sector;
    if (!image.read_at(at, info.data(), info.size())) return false;
    // Without both signatures the sector is no FSInfo and is left alone; the FAT copies are
    // already written, so this is still success.
    if (read32(&info[0]) != info_lead || read32(&info[484]) != info_middle) return true;
    // Held clusters count as free here, because a hold lives only in memory.
    write32(&info[488], free_);
    write32(&info[492], next_free_);
    return image.write_at(at + 488, &info[488], 8);
}

}  // namespace host
