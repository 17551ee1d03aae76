#pragma once
// An open host file behind a DOS handle.
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/disk_system/drive.h"
#include "host/disk_system/host_access.h"

namespace host {

// A diskette's capacity as a limit on writing: the clusters still free on
// the diskette, asked whenever a write would make the file take more
// clusters, and the size of a cluster.
struct space_limit {
    std::function<std::uint64_t()> free_clusters;
    std::uint64_t cluster_bytes = 0;
};

// A file written aside: its folder and temporary name, and what puts it in
// place (the drive's placement of the temporary name under the file's own).
struct aside_place {
    unique_fd folder;
    std::string name;
    std::function<std::uint16_t(int folder, const std::string& name, bool replace)> place;
};

class host_file final : public drive_file {
public:
    host_file(unique_fd fd, bool can_read, bool can_write, space_limit limit = {});
    ~host_file() override;

    dos_result<std::uint32_t> read(void* out, std::uint32_t count) override;
    dos_result<std::uint32_t> write(const void* in, std::uint32_t count) override;
    dos_result<std::uint32_t> seek(std::int64_t offset, int whence) override;
    std::uint16_t truncate_here() override;
    dos_result<dos_stamp> stamp() override;
    std::uint16_t set_stamp(dos_stamp s) override;
    bool writable() const override { return can_write_; }
    dos_result<file_identity> identity() override;
    // In the kernel (copy_file_range) when the destination is a host file
    // too and the kernel copies between the two, else through a buffer.
    // Once a file has given more than a few MiB this way, a hole in it (a
    // sparse file) is kept as a hole where the copy appends to its
    // destination, rather than written out as zeros, as cp does.
    dos_result<copied_bytes> copy_to(drive_file& destination, std::uint32_t count) override;
    // The stat taken at the open of a file opened for reading only, which
    // nothing written through it can change: a copy from it is compared
    // with the source as it was then, without asking again.
    void opened_as(const struct stat& st) {
        if (!can_write_) copy_start_ = st;
    }
    // Makes this a file written aside, removed at close unless put in place.
    void set_aside(aside_place aside) { aside_ = std::move(aside); }
    std::uint16_t put_in_place(bool replace, std::uint8_t attributes) override;

private:
    unique_fd fd_;
    bool can_read_, can_write_;
    space_limit limit_;
    // How much of `count` bytes at the current position fits the limit.
    std::uint32_t fitting(std::uint32_t count);
    // copy_to without looking at whether the source changed meanwhile.
    dos_result<copied_bytes> copy_bytes_to(drive_file& destination, std::uint32_t count);
    // copy_to through a buffer of this side, `done` copied before.
    dos_result<copied_bytes> copy_through_buffer(drive_file& to, std::uint32_t count, copied_bytes done);
    // Whether bytes are left to read from the current position.
    bool more_to_read();
    // At most `most` bytes of a hole at this file's position, skipped in
    // this file and added to the end of `to` as a hole, where `to`'s
    // position is its end: the bytes skipped. `data_ahead` becomes the
    // bytes of data that follow before the next hole (or `most`).
    std::uint32_t skip_hole(host_file& to, std::uint32_t most, std::uint32_t& data_ahead);
    // Bytes this file has given to copy_to, to keep the hole search to
    // large files.
    std::uint64_t copied_out_ = 0;
    // DOS keeps a time set by 5701h even when the file is written afterwards;
    // the host would move it at the next write, so it is set again at close.
    std::optional<dos_stamp> kept_stamp_;
    bool written_since_stamp_ = false;
    std::optional<aside_place> aside_;
    // The source as it was when the first copy_to from it began.
    std::optional<struct stat> copy_start_;
};

}  // namespace host
