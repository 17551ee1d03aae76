/*
 * Turns byte counts into the 16-bit cluster figures of a disk: known diskette sizes come from a
 * table, any other capacity goes through the general calculation.
 */
#include "host/disk_system/disk_geometry.h"

#include <algorithm>

namespace host {

disk_geometry geometry_of(std::uint64_t total_bytes, std::uint64_t free_bytes, bool diskette) {
    constexpr std::uint64_t sector = 512;
    constexpr std::uint64_t most_clusters = 65535;
    // Doubles until the count fits or a cluster reaches 64 sectors: 1 GiB on a fixed disk still
    // gives 65536 clusters at 32 sectors, one too many, so it ends at 64 with 32768.
    std::uint64_t per_cluster = diskette ? 2 : 4;
    while (per_cluster < 64 && total_bytes / (sector * per_cluster) > most_clusters) per_cluster *= 2;
    std::uint64_t cluster_bytes = sector * per_cluster;
    std::uint64_t total = std::min(total_bytes / cluster_bytes, most_clusters);
    // Capped by the total, which may itself have been cut to 65535, so free never exceeds it.
    std::uint64_t free = std::min(free_bytes / cluster_bytes, total);
    return {std::uint16_t(per_cluster), std::uint16_t(free), std::uint16_t(sector), std::uint16_t(total)};
}

disk_geometry diskette_geometry(std::uint32_t capacity) {
    // What is left for files once the boot sector, the two FATs and the root
    // folder have taken their sectors.
    struct format {
        std::uint32_t capacity;
        std::uint16_t sectors_per_cluster, clusters;
    };
    // 368640 bytes are 720 sectors; the system areas take 12, which leaves 354 clusters of two.
    static constexpr format formats[] = {
        {163840, 1, 313}, {184320, 1, 351},   {327680, 2, 315},   {368640, 2, 354},
        {737280, 2, 713}, {1228800, 1, 2371}, {1474560, 1, 2847}, {2949120, 2, 2863},
    };
    for (auto& f : formats)
        if (f.capacity == capacity) return {f.sectors_per_cluster, 0, 512, f.clusters};
    disk_geometry g = geometry_of(capacity, 0, true);
    return g;
}

}  // namespace host
