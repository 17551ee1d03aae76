#include "host/disk_system/disk_geometry.h"

#include <algorithm>

namespace host {

disk_geometry geometry_of(std::uint64_t total_bytes, std::uint64_t free_bytes, bool diskette) {
    constexpr std::uint64_t sector = 512;
    constexpr std::uint64_t most_clusters = 65535;
    std::uint64_t per_cluster = diskette ? 2 : 4;
    while (per_cluster < 64 && total_bytes / (sector * per_cluster) > most_clusters) per_cluster *= 2;
    std::uint64_t cluster_bytes = sector * per_cluster;
    std::uint64_t total = std::min(total_bytes / cluster_bytes, most_clusters);
    std::uint64_t free = std::min(free_bytes / cluster_bytes, total);
    return {std::uint16_t(per_cluster), std::uint16_t(free), std::uint16_t(sector), std::uint16_t(total)};
}

}  // namespace host
