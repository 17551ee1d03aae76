#include "host/disk_system/host_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "host/disk_system/dos_errors.h"
#include "host/machine/memory_arena.h"

namespace host {

host_file::host_file(unique_fd fd, bool can_read, bool can_write, space_limit limit)
    : fd_(std::move(fd)), can_read_(can_read), can_write_(can_write), limit_(std::move(limit)) {}

host_file::~host_file() {
    if (kept_stamp_ && written_since_stamp_) set_stamp(*kept_stamp_);
    // A file aside never put in place is no file of the user's.
    if (aside_) ::unlinkat(aside_->folder.get(), aside_->name.c_str(), 0);
}

std::uint16_t host_file::put_in_place(bool replace, std::uint8_t attributes) {
    if (!aside_) return dos_error::invalid_function;
    // Complete before it has its name: the time DOS set, then read-only.
    if (kept_stamp_ && written_since_stamp_) set_stamp(*kept_stamp_);
    struct stat st {};
    if ((attributes & dos_attribute::read_only) && ::fstat(fd_.get(), &st) == 0)
        ::fchmod(fd_.get(), st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) & 07777);
    const std::uint16_t error = aside_->place(aside_->folder.get(), aside_->name, replace);
    if (error == 0) aside_.reset();  // placed: no longer a file aside
    return error;
}

dos_result<std::uint32_t> host_file::read(void* out, std::uint32_t count) {
    if (!can_read_) return dos_result<std::uint32_t>::failure(dos_error::access_denied);
    std::uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_.get(), static_cast<char*>(out) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (done) break;
            return dos_result<std::uint32_t>::failure(dos_error_of(errno));
        }
        if (n == 0) break;
        done += std::uint32_t(n);
    }
    return done;
}

namespace {
// A write that stopped at a full disk, reported as DOS does: fewer bytes,
// no error.
bool disk_full(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }
}  // namespace

std::uint32_t host_file::fitting(std::uint32_t count) {
    if (!limit_.free_clusters || limit_.cluster_bytes == 0 || count == 0) return count;
    struct stat st {};
    const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (at < 0 || ::fstat(fd_.get(), &st) != 0) return count;
    const std::uint64_t cluster = limit_.cluster_bytes;
    const std::uint64_t held = (std::uint64_t(st.st_size) + cluster - 1) / cluster * cluster;
    if (std::uint64_t(at) + count <= held) return count;  // within the clusters the file has
    const std::uint64_t end = held + limit_.free_clusters() * cluster;
    if (std::uint64_t(at) >= end) return 0;
    return std::uint32_t(std::min<std::uint64_t>(count, end - std::uint64_t(at)));
}

dos_result<std::uint32_t> host_file::write(const void* in, std::uint32_t count) {
    if (!can_write_) return dos_result<std::uint32_t>::failure(dos_error::access_denied);
    // A write past a diskette's capacity stops where the diskette is full,
    // as one past the host's space does.
    count = fitting(count);
    std::uint32_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd_.get(), static_cast<const char*>(in) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (done || disk_full(errno)) break;
            return dos_result<std::uint32_t>::failure(dos_error_of(errno));
        }
        done += std::uint32_t(n);
    }
    if (done) written_since_stamp_ = true;
    return done;
}

namespace {

// The kernel does not copy between these two files (other file systems,
// a kernel or a file system without the call, a file it cannot take).
bool kernel_refuses(int error) {
    return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EBADF;
}

constexpr std::uint32_t copy_buffer_bytes = 256 * 1024;

// Files smaller than this are copied without looking for holes, which
// would cost every small file a few more system calls.
constexpr std::uint64_t sparse_search_after = 4u << 20;

// The buffer of copies the kernel does not make, taken once rather than
// allocated (and cleared) for every file.
char* copy_buffer() {
    static thread_local const std::unique_ptr<char[]> buffer(new char[copy_buffer_bytes]);
    return buffer.get();
}

}  // namespace

namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// What a copy compares before and after: a write, a truncation or a change
// of the bytes in place moves the size or the times.
bool unchanged(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && same_time(a.st_mtim, b.st_mtim) && same_time(a.st_ctim, b.st_ctim);
}

}  // namespace

dos_result<copied_bytes> host_file::copy_to(drive_file& destination, std::uint32_t count) {
    // A copy made in several calls (a chunk at a time) is compared with
    // the source as it was at the first.
    if (!copy_start_) {
        struct stat st {};
        if (::fstat(fd_.get(), &st) == 0) copy_start_ = st;
    }
    auto copied = copy_bytes_to(destination, count);
    struct stat after {};
    if (copied.ok() && copy_start_ && (::fstat(fd_.get(), &after) != 0 || !unchanged(*copy_start_, after)))
        copied.value.source_changed = true;
    return copied;
}

dos_result<copied_bytes> host_file::copy_bytes_to(drive_file& destination, std::uint32_t count) {
    using result = dos_result<copied_bytes>;
    if (!can_read_ || !destination.writable()) return result::failure(dos_error::access_denied);
    copied_bytes done;
    auto* to = dynamic_cast<host_file*>(&destination);
    if (!to) return copy_through_buffer(destination, count, done);
    // A diskette's capacity bounds what may be written, as for write.
    const std::uint32_t allowed = to->fitting(count);
    while (done.count < allowed) {
        std::uint32_t wanted = allowed - done.count;
        if (copied_out_ >= sparse_search_after) {
            const std::uint32_t skipped = skip_hole(*to, wanted, wanted);
            done.count += skipped;
            copied_out_ += skipped;
            if (skipped) to->written_since_stamp_ = true;
            if (done.count >= allowed) break;
        }
        const ssize_t n = ::copy_file_range(fd_.get(), nullptr, to->fd_.get(), nullptr, wanted, 0);
        if (n > 0) {
            done.count += std::uint32_t(n);
            copied_out_ += std::uint64_t(n);
            to->written_since_stamp_ = true;
            continue;
        }
        if (n == 0) {
            // The source's end; or, before any byte, a file the kernel
            // copies as empty (some special file systems), which reading tells.
            if (done.count == 0) return copy_through_buffer(destination, count, done);
            return done;
        }
        if (errno == EINTR) continue;
        if (disk_full(errno)) {
            done.destination_full = true;
            return done;
        }
        if (kernel_refuses(errno)) return copy_through_buffer(destination, count, done);
        return result::failure(dos_error_of(errno));
    }
    if (allowed < count && more_to_read()) done.destination_full = true;
    return done;
}

dos_result<copied_bytes> host_file::copy_through_buffer(drive_file& to, std::uint32_t count, copied_bytes done) {
    using result = dos_result<copied_bytes>;
    if (done.count >= count) return done;
    char* buffer = copy_buffer();
    while (done.count < count) {
        const std::uint32_t wanted = std::min(copy_buffer_bytes, count - done.count);
        const ssize_t n = ::read(fd_.get(), buffer, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return result::failure(dos_error_of(errno));
        if (n == 0) break;
        auto written = to.write(buffer, std::uint32_t(n));
        // The source goes back to the first byte not written, so both
        // positions stand after what was copied.
        const std::uint32_t kept = written.ok() ? written.value : 0;
        if (kept < std::uint32_t(n)) ::lseek(fd_.get(), -off_t(std::uint32_t(n) - kept), SEEK_CUR);
        if (!written.ok()) return result::failure(written.error);
        done.count += kept;
        if (kept < std::uint32_t(n)) {
            done.destination_full = true;
            break;
        }
    }
    return done;
}

std::uint32_t host_file::skip_hole(host_file& to, std::uint32_t most, std::uint32_t& data_ahead) {
    data_ahead = most;
    const int from = fd_.get(), into = to.fd_.get();
    const off_t at = ::lseek(from, 0, SEEK_CUR);
    if (at < 0) return 0;
    // SEEK_DATA and SEEK_HOLE move the position: it is put back below.
    off_t data = ::lseek(from, at, SEEK_DATA);
    struct stat st {};
    if (data < 0) {
        // No data past the position: the rest of the file is a hole.
        if (errno != ENXIO || ::fstat(from, &st) != 0) return ::lseek(from, at, SEEK_SET), 0;
        data = std::max<off_t>(st.st_size, at);
    }
    const off_t data_end = ::lseek(from, data, SEEK_HOLE);
    const off_t hole = std::min<off_t>(data - at, most);
    if (data_end > data) data_ahead = std::uint32_t(std::min<off_t>(data_end - data, most - hole));
    // Only a copy that appends may leave a hole: elsewhere the destination
    // holds bytes of its own that the copy must overwrite.
    const off_t end = hole > 0 ? ::lseek(into, 0, SEEK_CUR) : -1;
    if (end < 0 || ::fstat(into, &st) != 0 || st.st_size != end || ::ftruncate(into, end + hole) != 0) {
        ::lseek(from, at, SEEK_SET);
        if (hole > 0) data_ahead = most;
        return 0;
    }
    ::lseek(into, end + hole, SEEK_SET);
    ::lseek(from, at + hole, SEEK_SET);
    data_ahead = std::min(data_ahead, most - std::uint32_t(hole));
    return std::uint32_t(hole);
}

bool host_file::more_to_read() {
    struct stat st {};
    const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    return at >= 0 && ::fstat(fd_.get(), &st) == 0 && st.st_size > at;
}

dos_result<std::uint32_t> host_file::seek(std::int64_t offset, int whence) {
    int how = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    off_t base = how == SEEK_SET ? 0 : ::lseek(fd_.get(), 0, how);
    if (base < 0) return dos_result<std::uint32_t>::failure(dos_error_of(errno));
    if (base + offset < 0) return dos_result<std::uint32_t>::failure(dos_error::invalid_function);
    off_t at = ::lseek(fd_.get(), off_t(base + offset), SEEK_SET);
    if (at < 0) return dos_result<std::uint32_t>::failure(dos_error_of(errno));
    return std::uint32_t(at);
}

std::uint16_t host_file::truncate_here() {
    if (!can_write_) return dos_error::access_denied;
    off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (at < 0 || ::ftruncate(fd_.get(), at) != 0) return dos_error_of(errno);
    written_since_stamp_ = true;
    return 0;
}

dos_result<dos_stamp> host_file::stamp() {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return dos_result<dos_stamp>::failure(dos_error_of(errno));
    return dos_stamp_of(st.st_mtime);
}

dos_result<file_identity> host_file::identity() {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) return dos_result<file_identity>::failure(dos_error_of(errno));
    return file_identity{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint32_t(st.st_nlink)};
}

std::uint16_t host_file::set_stamp(dos_stamp s) {
    timespec times[2] = {{0, UTIME_OMIT}, {time_of(s), 0}};
    if (::futimens(fd_.get(), times) != 0) return dos_error_of(errno);
    kept_stamp_ = s;
    written_since_stamp_ = false;
    return 0;
}

}  // namespace host
