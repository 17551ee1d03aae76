#pragma once
// The FAT: one entry a cluster, naming the next cluster of its chain, the
// end of a chain, a free or a bad cluster. The first copy is read whole at
// mapping and kept; a change marks its sectors, and `write_changes` writes
// those sectors to every copy (so the copies stay equal) and the free count
// into a FAT32 FSInfo sector.
#include <cstdint>
#include <string>
#include <vector>

#include "host/disk_system/fat/fat_layout.h"
#include "host/disk_system/fat/image_file.h"

namespace host {

// A chain as it stands in the FAT, or where it breaks.
struct cluster_chain {
    std::vector<std::uint32_t> clusters;
    std::string damage;             // empty when the chain is whole: it ends with an end mark
    std::uint32_t broken_link = 0;  // where a damaged chain leads last
};

class cluster_table {
public:
    // Reads the FAT of the volume at `volume_offset`; false with the reason.
    bool read(const image_file& image, std::uint64_t volume_offset, const fat_layout& layout, std::string& why);

    std::uint32_t entry(std::uint32_t cluster) const;
    void set(std::uint32_t cluster, std::uint32_t value);
    bool is_end(std::uint32_t value) const { return value >= end_from_; }
    std::uint32_t end_mark() const { return end_mark_; }

    // The chain that begins at `first`. Damaged when a link leaves the
    // clusters, meets a free, reserved or bad cluster, or loops (more
    // links than the volume has clusters).
    cluster_chain chain(std::uint32_t first) const;
    // Links `clusters` one to the next and ends the last; the cluster that
    // led to the first (0 for none) now leads to it.
    void link(std::uint32_t before, const std::vector<std::uint32_t>& clusters);
    // Frees the clusters.
    void release(const std::vector<std::uint32_t>& clusters);

    std::uint32_t free_clusters() const { return free_ - held_count_; }
    // Up to `count` free clusters, from where the last search ended on,
    // not yet taken: they are taken by `link`.
    std::vector<std::uint32_t> find_free(std::uint32_t count);
    // Keeps a free cluster out of `find_free`: one a damaged chain leads
    // to, whose bytes a repair may still want.
    void hold(std::uint32_t cluster);

    // Writes the changed sectors to every FAT copy; false on a host error.
    bool write_changes(image_file& image);

private:
    std::uint32_t raw(std::uint32_t cluster) const;
    void mark(std::uint32_t cluster);

    fat_layout layout_;
    std::uint64_t volume_offset_ = 0;
    std::vector<std::uint8_t> bytes_;  // the first FAT copy
    std::vector<bool> changed_;        // by sector
    std::uint32_t end_from_ = 0, end_mark_ = 0, bad_ = 0;
    std::uint32_t free_ = 0, next_free_ = 2;
    std::vector<bool> held_;
    std::uint32_t held_count_ = 0;
    bool info_changed_ = false;
};

}  // namespace host
