/*
 * Copies in pieces of at most 256 KiB until `count` bytes are done, the source ends, or the
 * destination takes less than it was given.
 */
#include <algorithm>
#include <vector>

#include "host/disk_system/drive.h"

namespace host {

dos_result<copied_bytes> copy_by_reading(drive_file& from, drive_file& to, std::uint32_t count) {
    using result = dos_result<copied_bytes>;
    static thread_local std::vector<char> buffer(256 * 1024);
    copied_bytes done;
    while (done.count < count) {
        auto n = from.read(buffer.data(), std::min<std::uint32_t>(std::uint32_t(buffer.size()), count - done.count));
        if (!n.ok()) return result::failure(n.error);
        if (n.value == 0) break;
        auto written = to.write(buffer.data(), n.value);
        // A failed write counts as nothing kept, so the whole piece is given back before the error
        // returns.
        const std::uint32_t kept = written.ok() ? written.value : 0;
        // Leaves the source just after the last byte the destination kept: with 1000 read and 600
        // written, it steps back 400.
        if (kept < n.value) from.seek(-std::int64_t(n.value - kept), 1);
        if (!written.ok()) return result::failure(written.error);
        done.count += kept;
        if (kept < n.value) {
            done.destination_full = true;
            break;
        }
    }
    return done;
}

}  // namespace host
