/*
 * Opens a disk image, locks it and moves whole blocks of bytes to and from it by offset. The open
 * step settles once whether the image may be written, and that answer chooses the kind of lock and
 * gates later writes. Reads and writes carry their own offset, so they share no file position.
 */
#include "host/disk_system/fat/image_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace host {

image_file::opening image_file::open(const std::string& path) {
    opening o;
    // An image the user may not write, or whose owner's write bit is
    // clear (the superuser may write anything), is mapped read-only, as a
    // write-protected diskette.
    struct stat before {};
    bool protect = ::stat(path.c_str(), &before) == 0 && !(before.st_mode & S_IWUSR);
    int fd = protect ? -1 : ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    bool writable = fd >= 0;
    // Only a refusal to write leads to a second, read-only try; a missing file, for one, fails at
    // once. protect is tested first because no open has set errno in that case.
    if (fd < 0 && (protect || errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        o.why = "cannot open " + path + ": " + std::strerror(errno);
        return o;
    }
    // The descriptor belongs to the result from here, so the early returns below close it with the
    // object.
    o.file.fd_ = unique_fd(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        o.why = path + " is not a regular file";
        return o;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. Several readers can share the
    // image, but a writer needs it alone.
    if (::flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        o.why = errno == EWOULDBLOCK ? path + " is in use by another program (it holds the image's lock)"
                                     : "cannot lock " + path + ": " + std::strerror(errno);
        return o;
    }
    o.file.writable_ = writable;
    o.file.size_ = std::uint64_t(st.st_size);
    o.ok = true;
    return o;
}

void image_file::refresh_size() {
    struct stat st {};
    // If fstat fails, the last known size stays.
    if (::fstat(fd_.get(), &st) == 0) size_ = std::uint64_t(st.st_size);
}

bool image_file::read_at(std::uint64_t offset, void* out, std::size_t count) const {
    auto* to = static_cast<char*>(out);
    while (count) {
        ssize_t n = ::pread(fd_.get(), to, count, off_t(offset));
        // A signal can interrupt the call before any byte has moved, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        // Zero means the end of the file. The bytes read before it are already in the buffer, so a
        // caller must not use the buffer after false.
        if (n <= 0) return false;
        to += n;
        offset += std::uint64_t(n);
        count -= std::size_t(n);
    }
    return true;
}

bool image_file::write_at(std::uint64_t offset, const void* in, std::size_t count) {
    if (!writable_) return false;
    auto* from = static_cast<const char*>(in);
    while (count) {
        ssize_t n = ::pwrite(fd_.get(), from, count, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        from += n;
        offset += std::uint64_t(n);
        count -= std::size_t(n);
    }
    // offset now stands just past the bytes written: 512 bytes at 1000 in a file of 1200 make the
    // size 1512.
    if (offset > size_) size_ = offset;
    return true;
}

}  // namespace host
