#pragma once
// The host file of a disk image, opened and locked for as long as a drive
// maps it. The lock (flock) is exclusive for an image that may be written and
// shared for one that may not, so a second Korvane, or mtools, writing the
// same image at the same time is refused rather than let two writers mix
// their FATs. Bytes are read and written in place (pread, pwrite) at an
// offset into the file: a partition's first byte, or 0 for a diskette.
#include <cstdint>
#include <string>

#include "host/disk_system/host_access.h"

namespace host {

class image_file {
public:
    // Nothing opened, and why, when the file cannot be opened or another
    // program holds it.
    struct opening;
    static opening open(const std::string& path);

    bool writable() const { return writable_; }
    std::uint64_t size() const { return size_; }
    // Reads the size again (another program may have written the file).
    void refresh_size();
    // Whole reads and writes, or false (a short read past the end included).
    bool read_at(std::uint64_t offset, void* out, std::size_t count) const;
    bool write_at(std::uint64_t offset, const void* in, std::size_t count);
    int fd() const { return fd_.get(); }

private:
    unique_fd fd_;
    bool writable_ = false;
    std::uint64_t size_ = 0;
};

struct image_file::opening {
    image_file file;
    bool ok = false;
    std::string why;
};

}  // namespace host
