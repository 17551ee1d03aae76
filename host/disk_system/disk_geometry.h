#pragma once
// The figures of function 36h. DOS programs multiply them in 16 and 32 bits,
// so a host file system of any size is described as 512-byte sectors, at most
// 64 sectors a cluster and at most 65535 clusters (about 2 GiB at most).
#include <cstdint>

namespace host {

struct disk_geometry {
    std::uint16_t sectors_per_cluster = 0;
    std::uint16_t free_clusters = 0;
    std::uint16_t bytes_per_sector = 0;
    std::uint16_t total_clusters = 0;
};

// Diskettes use clusters of at least two sectors, as 360 KB and 720 KB
// diskettes do; fixed disks clusters of at least four.
disk_geometry geometry_of(std::uint64_t total_bytes, std::uint64_t free_bytes, bool diskette);

// The figures of a formatted diskette of `capacity` bytes (368640 for 360 KB):
// the data clusters DOS reports for the usual formats (354 clusters of two
// sectors for 360 KB), none free yet. Other capacities are cut into clusters
// as geometry_of does.
disk_geometry diskette_geometry(std::uint32_t capacity);

}  // namespace host
