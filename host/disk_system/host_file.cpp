#include "host/disk_system/host_file.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "host/disk_system/dos_errors.h"
#include "host/machine/memory_arena.h"

namespace host {

host_file::host_file(unique_fd fd, bool can_read, bool can_write, space_limit limit)
    : fd_(std::move(fd)), can_read_(can_read), can_write_(can_write), limit_(std::move(limit)) {}

host_file::~host_file() {
    if (kept_stamp_ && written_since_stamp_) set_stamp(*kept_stamp_);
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

std::uint32_t host_file::fitting(std::uint32_t count) {
    if (!limit_.free_clusters || limit_.cluster_bytes == 0 || count == 0) return count;
    struct stat st{};
    const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (at < 0 || ::fstat(fd_.get(), &st) != 0) return count;
    const std::uint64_t cluster = limit_.cluster_bytes;
    const std::uint64_t held = (std::uint64_t(st.st_size) + cluster - 1) / cluster * cluster;
    if (std::uint64_t(at) + count <= held) return count;   // within the clusters the file has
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
            // A full disk is reported as DOS does: fewer bytes than asked, no error.
            if (done || errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
            return dos_result<std::uint32_t>::failure(dos_error_of(errno));
        }
        done += std::uint32_t(n);
    }
    if (done) written_since_stamp_ = true;
    return done;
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
    struct stat st{};
    if (::fstat(fd_.get(), &st) != 0) return dos_result<dos_stamp>::failure(dos_error_of(errno));
    return dos_stamp_of(st.st_mtime);
}

dos_result<file_identity> host_file::identity() {
    struct stat st{};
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
