/*
 * Walks the folder tree from the root with a stack of its own and records which chain took each
 * cluster, so that a second chain reaching a cluster shows up as crossed. Damage to a file or
 * folder is marked in the volume and the walk goes on, while damage to the root ends in a returned
 * reason. The FAT32 root is claimed before the walk and looked at again after it.
 */
#include "host/disk_system/fat/volume_check.h"

#include <vector>

#include "host/disk_system/drive.h"
#include "host/disk_system/fat/fat_folder.h"
#include "host/disk_system/fat/fat_volume.h"

namespace host {

namespace {

// Folders deeper than a DOS path can reach are not walked.
constexpr int deepest = 64;

}  // namespace

std::string check_volume(fat_volume& v) {
    // Indexed by cluster number, which starts at 2 in FAT, hence the two extra places. 0 means not
    // taken yet.
    const fat_layout& l = v.layout();
    std::vector<std::uint32_t> owner(std::size_t(l.cluster_count) + 2, 0);
    // Takes a chain's clusters for the chain that begins at `first`; false
    // when another entry's chain has one of them already (two entries that
    // begin on one cluster included).
    auto claim = [&](std::uint32_t first, const std::vector<std::uint32_t>& clusters) {
        for (std::uint32_t c : clusters)
            if (owner[c]) {
                v.mark_damaged(first, "its clusters are shared with another file (crossed chains)");
                v.mark_damaged(owner[c], "its clusters are shared with another file (crossed chains)");
                return false;
            }
        // Runs only once the whole chain is found free, so a refused chain leaves no mark in the
        // table.
        for (std::uint32_t c : clusters) owner[c] = first;
        return true;
    };
    if (l.type == fat_type::fat32) {
        cluster_chain root = v.table().chain(l.root_cluster);
        if (!root.damage.empty()) return "its root folder is damaged: " + root.damage;
        claim(l.root_cluster, root.clusters);
    }
    struct pending {
        std::uint32_t first;
        int depth;
    };
    // First cluster 0 stands for the root, since the FAT12 and FAT16 root has no cluster chain.
    std::vector<pending> folders{{0, 0}};
    while (!folders.empty()) {
        pending p = folders.back();
        folders.pop_back();
        fat_folder f = p.first ? read_folder(v, p.first) : read_root(v);
        if (!f.damage.empty()) {
            if (!p.first) return "its root folder is damaged: " + f.damage;
            v.mark_damaged(p.first, f.damage);
            continue;
        }
        for (const folder_item& item : f.items) {
            std::string name = item.entry.name();
            std::uint32_t first = item.entry.first_cluster;
            // The dot entries lead back to chains already claimed and would be reported as
            // crossed; an empty file has first cluster 0 and no chain.
            if (name == "." || name == ".." || first == 0) continue;
            bool folder = item.entry.attributes & dos_attribute::folder;
            cluster_chain chain = v.table().chain(first);
            if (!chain.damage.empty()) {
                v.mark_damaged(first, chain.damage);
                for (std::uint32_t c : chain.clusters) v.table().hold(c);
                v.table().hold(chain.broken_link);
                continue;
            }
            // Three clusters of 2048 bytes hold 6144: a size of 6144 passes, 6145 is damage. Spare
            // clusters are accepted.
            if (!folder && std::uint64_t(chain.clusters.size()) * l.cluster_bytes() < item.entry.size) {
                v.mark_damaged(first, "its size is larger than its clusters hold");
                continue;
            }
            if (!claim(first, chain.clusters)) continue;
            // Only a folder whose chain was just claimed is pushed, so a folder that leads back to
            // its own ancestor cannot keep the walk going.
            if (folder && p.depth < deepest) folders.push_back({first, p.depth + 1});
        }
    }
    // Must follow the walk: an entry that crosses the root's chain marks the root damaged only
    // then.
    if (l.type == fat_type::fat32 && !v.damage_of(l.root_cluster).empty())
        return "its root folder is damaged: " + v.damage_of(l.root_cluster);
    return {};
}

}  // namespace host
