#pragma once
// An open file of an archive drive. Reading from the start onwards streams
// the entry's bytes straight out of the archive; a read anywhere else (back
// before what was streamed) has the entry extracted into the drive's cache
// folder once, and is served from there. Nothing can be written.
#include <cstdint>
#include <memory>

#include "host/disk_system/archive_source.h"
#include "host/disk_system/drive.h"

namespace host {

class archive_file final : public drive_file {
public:
    archive_file(std::shared_ptr<archive_source> source, std::uint32_t node);
    ~archive_file() override;

    dos_result<std::uint32_t> read(void* out, std::uint32_t count) override;
    dos_result<std::uint32_t> write(const void* in, std::uint32_t count) override;
    dos_result<std::uint32_t> seek(std::int64_t offset, int whence) override;
    std::uint16_t truncate_here() override;
    dos_result<dos_stamp> stamp() override;
    std::uint16_t set_stamp(dos_stamp s) override;
    bool writable() const override { return false; }
    dos_result<file_identity> identity() override;
    dos_result<copied_bytes> copy_to(drive_file& destination, std::uint32_t count) override;

private:
    const archive_node& node() const { return source_->index().nodes[node_]; }
    // Bytes at the position from the stream or the cache.
    dos_result<std::uint32_t> read_at_position(char* out, std::uint32_t count);

    std::shared_ptr<archive_source> source_;
    std::uint32_t node_;
    std::uint64_t position_ = 0;
    std::unique_ptr<archive_reader> stream_;  // at `streamed_` bytes into the entry
    std::uint64_t streamed_ = 0;
    bool stream_started_ = false;
    unique_fd cached_;
    const std::string* held_ = nullptr;  // the bytes, when a walk kept them
};

}  // namespace host
