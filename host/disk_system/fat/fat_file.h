#pragma once
// An open file of an image drive: a position over the clusters of its
// chain. Handles on one file share its open_entry, so what one writes the
// others read. A write puts the bytes into free clusters first, then links
// them in the FAT and writes the FAT, and only then the entry with the new
// size: cut short at any point, the file keeps its old size and chain.
// A full disk is no error: the count written is what fitted.
#include <memory>

#include "host/disk_system/drive.h"
#include "host/disk_system/fat/fat_volume.h"

namespace host {

class fat_file final : public drive_file {
public:
    fat_file(std::shared_ptr<fat_volume> volume, std::shared_ptr<open_entry> entry, bool can_read, bool can_write);
    ~fat_file() override;

    dos_result<std::uint32_t> read(void* out, std::uint32_t count) override;
    dos_result<std::uint32_t> write(const void* in, std::uint32_t count) override;
    dos_result<std::uint32_t> seek(std::int64_t offset, int whence) override;
    std::uint16_t truncate_here() override;
    dos_result<dos_stamp> stamp() override;
    std::uint16_t set_stamp(dos_stamp s) override;
    bool writable() const override { return can_write_; }
    dos_result<file_identity> identity() override;
    dos_result<copied_bytes> copy_to(drive_file& destination, std::uint32_t count) override;
    // A file aside gets its entry: the data and the FAT are written already,
    // so the entry is the last write, as DOS writes a file.
    std::uint16_t put_in_place(bool replace, std::uint8_t attributes) override;

private:
    // Moves bytes between the file's clusters and memory, from `at` on,
    // in runs of clusters that follow each other on the disk.
    bool transfer(std::uint64_t at, void* bytes, std::uint32_t count, bool writing);
    // Makes the file `size` bytes long: new clusters (zero-filled from the
    // old end) or a shorter chain; the entry is written.
    std::uint16_t resize(std::uint32_t size);
    // Writes the entry from the shared state: first cluster, size, time, bits.
    bool write_entry();

    std::shared_ptr<fat_volume> volume_;
    std::shared_ptr<open_entry> entry_;
    bool can_read_, can_write_;
    std::uint32_t position_ = 0;
};

}  // namespace host
