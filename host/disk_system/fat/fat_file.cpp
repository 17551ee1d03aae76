/*
 * Reads, writes, moves in and resizes one file through its cluster list, and keeps its folder
 * entry up to date. Each handle has its own position and access rights, while size, clusters,
 * attributes and time sit in the shared open_entry. Data goes through transfer(), which turns a
 * file position into disk offsets, and entry changes go through write_entry(). A file marked aside
 * has no folder entry yet, so write_entry() does nothing for it and put_in_place() hands it to the
 * entry's place function.
 */
#include "host/disk_system/fat/fat_file.h"

#include <sys/stat.h>
#include <algorithm>
#include <ctime>
#include <vector>

#include "host/disk_system/fat/directory_entry.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

constexpr std::uint32_t largest_file = 0xFFFFFFFF;

}  // namespace

fat_file::fat_file(std::shared_ptr<fat_volume> volume, std::shared_ptr<open_entry> entry, bool can_read, bool can_write)
    : volume_(std::move(volume)), entry_(std::move(entry)), can_read_(can_read), can_write_(can_write) {}

fat_file::~fat_file() {
    // A file aside closed before it had its place: its clusters go back.
    if (entry_->aside && entry_.use_count() == 1 && !entry_->clusters.empty()) {
        // A use_count() of 1 means no other holder shares the entry. No folder entry names these
        // clusters, so they would otherwise stay taken in the FAT.
        volume_->table().release(entry_->clusters);
        volume_->write_fat();
    }
    // The reference is let go first, so this handle no longer holds the entry when the volume is
    // told.
    entry_.reset();
    volume_->forget_closed();
}

std::uint16_t fat_file::put_in_place(bool replace, std::uint8_t attributes) {
    if (!entry_->aside || !entry_->place) return dos_error::invalid_function;
    return entry_->place(*entry_, replace, attributes);
}

// Each round moves one run of adjacent clusters. With 1024-byte clusters, at 1500 and count 3000,
// index is 1 and within is 476; one cluster offers 548 bytes, and the run grows to four (3620
// bytes) if they are adjacent, so all 3000 go in one call.
bool fat_file::transfer(std::uint64_t at, void* bytes, std::uint32_t count, bool writing) {
    const fat_layout& l = volume_->layout();
    const std::uint32_t per_cluster = l.cluster_bytes();
    auto* p = static_cast<std::uint8_t*>(bytes);
    while (count) {
        std::size_t index = std::size_t(at / per_cluster);
        std::uint32_t within = std::uint32_t(at % per_cluster);
        // The range must lie inside the cluster list, so write() extends the list before calling.
        // On failure, earlier runs may have been moved already.
        if (index >= entry_->clusters.size()) return false;
        std::size_t run = 1;
        while (index + run < entry_->clusters.size() &&
               entry_->clusters[index + run] == entry_->clusters[index] + run &&
               std::uint64_t(run) * per_cluster - within < count)
            ++run;
        std::uint32_t n = std::uint32_t(std::min<std::uint64_t>(count, std::uint64_t(run) * per_cluster - within));
        std::uint64_t offset = l.cluster_offset(entry_->clusters[index]) + within;
        if (!(writing ? volume_->write(offset, p, n) : volume_->read(offset, p, n))) return false;
        p += n, at += n, count -= n;
    }
    return true;
}

bool fat_file::write_entry() {
    if (entry_->aside) return true;  // it has no entry yet
    std::uint8_t bytes[entry_bytes];
    // The stored entry is read first so that the name, case bits and creation time survive; just
    // the fields held in the shared state are replaced.
    if (!volume_->read(entry_->entry_offset, bytes, sizeof bytes)) return false;
    directory_entry e = decode_entry(bytes);
    e.first_cluster = entry_->first_cluster;
    e.size = entry_->size;
    e.attributes = entry_->attributes;
    e.written = entry_->written;
    e.accessed_date = e.written.date;
    encode_entry(e, bytes);
    return volume_->write(entry_->entry_offset, bytes, sizeof bytes);
}

dos_result<std::uint32_t> fat_file::read(void* out, std::uint32_t count) {
    if (!can_read_) return dos_result<std::uint32_t>::failure(dos_error::access_denied);
    if (position_ >= entry_->size) return 0u;
    // The check above keeps this subtraction from wrapping when a seek has gone past the end.
    std::uint32_t n = std::min(count, entry_->size - position_);
    if (!transfer(position_, out, n, false)) return dos_result<std::uint32_t>::failure(30);  // read fault
    position_ += n;
    return n;
}

dos_result<std::uint32_t> fat_file::write(const void* in, std::uint32_t count) {
    using result = dos_result<std::uint32_t>;
    if (!can_write_) return result::failure(dos_error::access_denied);
    if (!volume_->writable()) return result::failure(dos_error::write_protected);
    if (count == 0) return 0u;
    // Keeps the end of the write within the 32-bit size field.
    count = std::min(count, largest_file - position_);
    const std::uint32_t per_cluster = volume_->layout().cluster_bytes();
    cluster_table& table = volume_->table();
    std::uint64_t end = std::uint64_t(position_) + count;
    // Rounds up to whole clusters: an end of 2049 with 1024-byte clusters needs 3.
    std::uint64_t needed = (end + per_cluster - 1) / per_cluster;
    std::vector<std::uint32_t> added;
    if (needed > entry_->clusters.size()) {
        added = table.find_free(std::uint32_t(needed - entry_->clusters.size()));
        std::uint64_t room = std::uint64_t(entry_->clusters.size() + added.size()) * per_cluster;
        if (room < end) {
            // A full disk: what fits is written; whole clusters are taken.
            if (room <= position_) return 0u;
            end = room;
            count = std::uint32_t(end - position_);
        }
    }
    std::uint32_t old_size = entry_->size;
    std::vector<std::uint32_t> chain = entry_->clusters;
    // transfer() finds clusters through the shared list, so the new ones join it before the FAT
    // links them. If the data cannot be written, the saved chain is put back and the FAT has not
    // been touched.
    entry_->clusters.insert(entry_->clusters.end(), added.begin(), added.end());
    bool ok = true;
    // A gap left by a seek past the end reads as zeros.
    static const std::vector<std::uint8_t> zeros(65536, 0);
    for (std::uint32_t at = old_size; ok && at < position_;) {
        std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(zeros.size()), position_ - at);
        ok = transfer(at, const_cast<std::uint8_t*>(zeros.data()), n, true);
        at += n;
    }
    ok = ok && transfer(position_, const_cast<void*>(in), count, true);
    if (!ok) {
        entry_->clusters = chain;
        return result::failure(29);  // write fault
    }
    if (!added.empty()) {
        // An empty file has no last cluster to link from, so 0 is passed and its first cluster is
        // recorded in the entry instead.
        table.link(chain.empty() ? 0 : chain.back(), added);
        if (!volume_->write_fat()) return result::failure(29);
        if (chain.empty()) entry_->first_cluster = added.front();
    }
    // Overwriting the middle does not shorten the file: ending at 3000 in a file of 5000 leaves
    // 5000.
    entry_->size = std::max<std::uint32_t>(old_size, std::uint32_t(end));
    entry_->attributes |= dos_attribute::archive;
    // A time given through set_stamp() holds for every handle on the entry, and later writes leave
    // it alone.
    if (!entry_->stamp_set) entry_->written = dos_stamp_of(std::time(nullptr));
    if (!write_entry()) return result::failure(29);
    position_ = std::uint32_t(end);
    return count;
}

dos_result<std::uint32_t> fat_file::seek(std::int64_t offset, int whence) {
    // Any whence other than 0 or 1 counts from the end. The sum is signed 64-bit, so position 10
    // with offset -11 is seen as -1 and refused, with the position unchanged. A place past the end
    // is allowed; write() fills the gap.
    std::int64_t base = whence == 0 ? 0 : whence == 1 ? position_ : entry_->size;
    std::int64_t at = base + offset;
    if (at < 0 || at > std::int64_t(largest_file))
        return dos_result<std::uint32_t>::failure(dos_error::invalid_function);
    position_ = std::uint32_t(at);
    return position_;
}

std::uint16_t fat_file::resize(std::uint32_t size) {
    const std::uint32_t per_cluster = volume_->layout().cluster_bytes();
    cluster_table& table = volume_->table();
    if (size > entry_->size) {
        std::uint32_t at = position_;
        // Growing is one zero byte written at the last place, with write() filling the rest: from
        // 1000 to 5000, it writes at 4999 and zeros 1000 to 4998. The caller's position is put
        // back whether or not that succeeds.
        position_ = size - 1;
        std::uint8_t zero = 0;
        auto w = write(&zero, 1);
        position_ = at;
        if (!w.ok()) return w.error;
        return entry_->size == size ? 0 : 39;  // the disk is full
    }
    // Shorter: the entry first, then the clusters it no longer needs.
    std::size_t keep = std::size_t((std::uint64_t(size) + per_cluster - 1) / per_cluster);
    std::vector<std::uint32_t> freed(entry_->clusters.begin() + std::ptrdiff_t(keep), entry_->clusters.end());
    entry_->clusters.resize(keep);
    entry_->size = size;
    if (keep == 0) entry_->first_cluster = 0;
    entry_->attributes |= dos_attribute::archive;
    if (!entry_->stamp_set) entry_->written = dos_stamp_of(std::time(nullptr));
    if (!write_entry()) return 29;
    if (freed.empty()) return 0;
    // The last cluster kept must end the chain before those after it are released. With keep at 0
    // the whole chain goes and no end is needed.
    if (keep) table.set(entry_->clusters.back(), table.end_mark());
    table.release(freed);
    return volume_->write_fat() ? 0 : 29;
}

std::uint16_t fat_file::truncate_here() {
    if (!can_write_) return dos_error::access_denied;
    if (!volume_->writable()) return dos_error::write_protected;
    if (position_ == entry_->size) return 0;
    return resize(position_);
}

dos_result<dos_stamp> fat_file::stamp() { return entry_->written; }

std::uint16_t fat_file::set_stamp(dos_stamp s) {
    if (!volume_->writable()) return dos_error::write_protected;
    entry_->written = s;
    entry_->stamp_set = true;
    return write_entry() ? 0 : 29;
}

dos_result<file_identity> fat_file::identity() {
    struct stat st {};
    if (::fstat(volume_->image().fd(), &st) != 0) return dos_result<file_identity>::failure(dos_error::access_denied);
    // No host file has this device: the image's inode, turned over.
    return file_identity{~std::uint64_t(st.st_ino), entry_->entry_offset, 1};
}

dos_result<copied_bytes> fat_file::copy_to(drive_file& destination, std::uint32_t count) {
    if (!can_read_ || !destination.writable()) return dos_result<copied_bytes>::failure(dos_error::access_denied);
    return copy_by_reading(*this, destination, count);
}

}  // namespace host
