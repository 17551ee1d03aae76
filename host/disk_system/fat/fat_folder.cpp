/*
 * Loads a folder's slots into memory and sorts them into items, a label and the slot where use
 * ends. read_root() handles the fixed root itself and passes a FAT32 root to read_folder(), which
 * follows the cluster chain; both finish in read_items(). When a folder cannot be read, damage
 * says why and items stays empty, so callers need to look at damage before taking a folder for
 * empty.
 */
#include "host/disk_system/fat/fat_folder.h"

#include "host/disk_system/drive.h"
#include "host/disk_system/fat/long_names.h"

namespace host {

namespace {

void read_items(fat_folder& f) {
    long_name_reader long_names;
    for (std::size_t n = 0; n < f.slot_count(); ++n) {
        const std::uint8_t* e = &f.bytes[n * entry_bytes];
        // Without an end mark this leaves end_slot equal to slot_count(), meaning no slot is
        // unused.
        f.end_slot = n + 1;
        if (e[0] == end_of_folder) {
            f.end_slot = n;
            return;
        }
        if (e[0] == deleted_entry) {
            long_names.drop();
            continue;
        }
        // The top two attribute bits are masked off before the comparison, so they do not hide a
        // long-name piece.
        if ((e[11] & 0x3F) == long_name_attributes) {
            long_names.add(e);
            continue;
        }
        folder_item item;
        item.entry = decode_entry(e);
        std::size_t pieces = long_names.pending();
        std::optional<std::string> long_name = long_names.take(e);
        item.slot = n;
        item.first_slot = n;
        if (long_name) {
            item.long_name = *long_name;
            // The pieces lie just before the short entry: two pieces and a short entry in slot 6
            // give first_slot 4.
            item.first_slot = n - pieces;
        }
        // A short name of blanks names nothing DOS could open: a damaged
        // entry, left out.
        if (item.entry.name().empty()) continue;
        if ((item.entry.attributes & (dos_attribute::volume | dos_attribute::folder)) == dos_attribute::volume) {
            // The first label in the root counts; labels elsewhere or later are skipped and never
            // become items.
            if (f.root && !f.label) f.label = item;
            continue;
        }
        f.items.push_back(std::move(item));
    }
}

}  // namespace

std::uint64_t fat_folder::offset_of(const fat_layout& layout, std::size_t n) const {
    std::uint64_t at = std::uint64_t(n) * entry_bytes;
    // An empty cluster list stands for the fixed root. Otherwise, with 1024-byte clusters, slot 40
    // is byte 1280: 256 bytes into the second cluster. The slot must be below slot_count().
    if (clusters.empty()) return layout.root_offset() + at;
    std::uint32_t per_cluster = layout.cluster_bytes();
    return layout.cluster_offset(clusters[std::size_t(at / per_cluster)]) + at % per_cluster;
}

// The comparison is exact, so the name must be in the form name() gives. The pointer is into items
// and lasts only while that vector is unchanged.
const folder_item* fat_folder::named(const std::string& dos_name) const {
    for (const folder_item& i : items)
        if (i.entry.name() == dos_name) return &i;
    return nullptr;
}

bool fat_folder::has_long_name(const std::string& name) const {
    auto folded = [](std::string s) {
        // Only ASCII letters are folded; other bytes must match exactly.
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return s;
    };
    std::string wanted = folded(name);
    for (const folder_item& i : items)
        if (folded(i.long_name.empty() ? i.entry.name() : i.long_name) == wanted) return true;
    return false;
}

fat_folder read_root(const fat_volume& v) {
    const fat_layout& l = v.layout();
    if (l.type == fat_type::fat32) return read_folder(v, l.root_cluster);
    fat_folder f;
    f.root = true;
    f.bytes.assign(std::size_t(l.root_entries) * entry_bytes, 0);
    if (!v.read(l.root_offset(), f.bytes.data(), f.bytes.size())) {
        f.damage = "the root folder cannot be read";
        return f;
    }
    read_items(f);
    return f;
}

fat_folder read_folder(const fat_volume& v, std::uint32_t first_cluster) {
    const fat_layout& l = v.layout();
    fat_folder f;
    f.first_cluster = first_cluster;
    f.root = l.type == fat_type::fat32 && first_cluster == l.root_cluster;
    if (std::string damage = v.damage_of(first_cluster); !damage.empty()) {
        f.damage = damage;
        return f;
    }
    cluster_chain chain = v.table().chain(first_cluster);
    if (!chain.damage.empty()) {
        f.damage = chain.damage;
        return f;
    }
    // Checked before the buffer is sized, so an overlong chain costs no large allocation. The
    // limit is 65536 slots of 32 bytes, 2097152 bytes.
    if (std::uint64_t(chain.clusters.size()) * l.cluster_bytes() > most_folder_slots * entry_bytes) {
        f.damage = "a folder runs on past the longest a folder may be";
        return f;
    }
    f.clusters = std::move(chain.clusters);
    f.bytes.resize(f.clusters.size() * l.cluster_bytes());
    // Clusters that follow each other on the disk are read in one go.
    for (std::size_t i = 0; i < f.clusters.size();) {
        std::size_t run = 1;
        while (i + run < f.clusters.size() && f.clusters[i + run] == f.clusters[i] + run) ++run;
        if (!v.read(l.cluster_offset(f.clusters[i]), &f.bytes[i * l.cluster_bytes()], run * l.cluster_bytes())) {
            f.damage = "a folder's clusters cannot be read";
            return f;
        }
        i += run;
    }
    read_items(f);
    return f;
}

}  // namespace host
