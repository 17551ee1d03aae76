/*
 * Serves reads of one archive entry from bytes held in memory, from a forward-only stream, or from
 * a descriptor on an extracted or kept file. `read` limits the request and loops;
 * `read_at_position` chooses the place. A stream gives way to the descriptor once a read falls
 * behind it, and there is no way back. `seek` only moves `position_`, so its cost falls on the
 * next read.
 */
#include "host/disk_system/archive_file.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/disk_system/dos_errors.h"
#include "host/machine/memory_arena.h"

namespace host {

archive_file::archive_file(std::shared_ptr<archive_source> source, std::uint32_t node)
    : source_(std::move(source)), node_(node) {}

// `stream_` may be null here: the file was never read, was served from elsewhere, or has already
// given its stream back.
archive_file::~archive_file() { source_->park(std::move(stream_)); }

dos_result<std::uint32_t> archive_file::read(void* out, std::uint32_t count) {
    const std::uint64_t size = node().size;
    if (position_ >= size || count == 0) return 0u;
    // With 100 bytes in the file and the position at 90, a request for 64 becomes 10. As no
    // request passes the recorded size, data that ends early below can be reported as damage.
    count = std::uint32_t(std::min<std::uint64_t>(count, size - position_));
    std::uint32_t done = 0;
    while (done < count) {
        auto n = read_at_position(static_cast<char*>(out) + done, count - done);
        if (!n.ok()) {
            // Bytes already delivered count as a success. The position then stands at the failing
            // place, where the next read begins.
            if (done) break;
            return n;
        }
        if (n.value == 0) break;
        done += n.value;
        position_ += n.value;
    }
    return done;
}

dos_result<std::uint32_t> archive_file::read_at_position(char* out, std::uint32_t count) {
    using result = dos_result<std::uint32_t>;
    // This comes first because a node with a kept copy has no `data`, which the lines below
    // dereference.
    if (!cached_ && !node().kept.empty()) {
        // A file a DOS program wrote over the archive's: its kept copy.
        auto fd = source_->open_kept(node());
        if (!fd.ok()) return result::failure(fd.error);
        cached_ = std::move(fd.value);
    }
    // `data` is set here: `read` has returned already for an empty file, and a file with bytes but
    // no kept copy has its entry number.
    if (!held_ && !stream_started_ && !cached_) held_ = source_->held(*node().data);
    if (held_) {
        // The inner `min` stops the unsigned subtraction from wrapping: with 10 bytes held and the
        // position at 12 it gives 10 - 10 = 0, which is damage.
        const std::uint64_t n = std::min<std::uint64_t>(count, held_->size() - std::min(held_->size(), position_));
        if (n == 0) return result::failure(dos_error::data_damaged);
        std::memcpy(out, held_->data() + position_, n);
        return std::uint32_t(n);
    }
    if (!cached_) {
        // From the start (or onwards of what was streamed), the archive's
        // own stream serves; bytes skipped over are read and dropped.
        if (!stream_started_) {
            stream_ = source_->reader_at(*node().data);
            // Set before the null check, so a stream that could not be had is not asked for again;
            // the next read goes on to the cache.
            stream_started_ = true;
            if (!stream_) return result::failure(dos_error::data_damaged);
        }
        // With 100 bytes streamed, a read at 150 drops 50 and continues, while a read at 40 falls
        // through to the cache.
        if (stream_ && position_ >= streamed_) {
            char skip[16 * 1024];
            while (streamed_ < position_) {
                const std::int64_t n =
                    stream_->read(skip, std::size_t(std::min<std::uint64_t>(sizeof skip, position_ - streamed_)));
                if (n <= 0) return result::failure(dos_error::data_damaged);
                streamed_ += std::uint64_t(n);
            }
            const std::int64_t n = stream_->read(out, count);
            // The header's size is the file's: data that ends before it is damaged.
            if (n <= 0) return result::failure(dos_error::data_damaged);
            // `read` advances `position_` by the same amount, so reading straight on never has to
            // skip.
            streamed_ += std::uint64_t(n);
            return std::uint32_t(n);
        }
        auto fd = source_->cached(node());
        if (!fd.ok()) return result::failure(fd.error);
        cached_ = std::move(fd.value);
        // Once `cached_` is set the stream is not used again, so it goes back to the source early.
        source_->park(std::move(stream_));
    }
    for (;;) {
        const ssize_t n = ::pread(cached_.get(), out, count, off_t(position_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return result::failure(dos_error_of(errno));
        if (n == 0) return result::failure(dos_error::data_damaged);
        return std::uint32_t(n);
    }
}

dos_result<std::uint32_t> archive_file::write(const void*, std::uint32_t) {
    return dos_result<std::uint32_t>::failure(dos_error::access_denied);
}

dos_result<std::uint32_t> archive_file::seek(std::int64_t offset, int whence) {
    // Any `whence` other than 0 and 1 counts from the end of the file.
    const std::int64_t base = whence == 0 ? 0 : whence == 1 ? std::int64_t(position_) : std::int64_t(node().size);
    if (base + offset < 0) return dos_result<std::uint32_t>::failure(dos_error::invalid_function);
    // A position past the end is allowed, and `read` then returns 0 bytes. It is capped at the
    // largest value the 32-bit result can hold.
    position_ = std::uint64_t(std::min<std::int64_t>(base + offset, 0xFFFFFFFFll));
    return std::uint32_t(position_);
}

std::uint16_t archive_file::truncate_here() { return dos_error::access_denied; }

dos_result<dos_stamp> archive_file::stamp() { return dos_stamp_of(node().modified); }

std::uint16_t archive_file::set_stamp(dos_stamp) { return dos_error::write_protected; }

// The archive's device with the top bit set, which no host device has,
// and the entry's node: two handles of one entry are one file, and none is
// any host file.
dos_result<file_identity> archive_file::identity() {
    // The shift frees the low 24 bits for the node number, so entries of one archive differ from
    // each other.
    return file_identity{source_->device() | (1ull << 63), (source_->inode() << 24) ^ node_, 1};
}

dos_result<copied_bytes> archive_file::copy_to(drive_file& destination, std::uint32_t count) {
    if (!destination.writable()) return dos_result<copied_bytes>::failure(dos_error::access_denied);
    return copy_by_reading(*this, destination, count);
}

}  // namespace host
