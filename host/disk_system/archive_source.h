#pragma once
// What an archive drive and its open files share: the archive file, kept
// open so every read is of the file that was indexed; its index; the
// reader the last file left off with, so files read in the archive's order
// cost one pass in all; and the cache folder, where an entry is extracted
// once when it is read out of order.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/disk_system/archive_index.h"
#include "host/disk_system/archive_reader.h"
#include "host/disk_system/dos_result.h"
#include "host/disk_system/host_access.h"

namespace host {

struct archive_options {
    archive_limits limits;
    // Where each mapped archive makes its private cache folder (made when
    // missing); empty: the system's temporary folder.
    std::filesystem::path cache_folder;
    // Where what DOS programs write on archives is kept
    // (archive_changes.h); empty: nothing is kept or shown.
    std::filesystem::path changes_folder;
};

class archive_source {
public:
    // Null, with `why` saying so, when the file cannot be read as an archive.
    static std::shared_ptr<archive_source> open(const std::filesystem::path& file, const archive_options& options,
                                                std::string& why);
    ~archive_source();
    archive_source(const archive_source&) = delete;
    archive_source& operator=(const archive_source&) = delete;

    const archive_index& index() const { return index_; }
    const std::filesystem::path& file() const { return file_; }
    // The archive file's own identity on the host.
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }
    int fd() const { return fd_.get(); }

    // A reader at the start of the bytes of entry `data`; null when the
    // archive cannot be read that far. Small files the walk there passes
    // are kept in memory on the way (see held), so files read in another
    // order than the archive's do not walk it again and again.
    std::unique_ptr<archive_reader> reader_at(std::uint32_t data);
    // The bytes of entry `data` when a walk kept them; null otherwise.
    const std::string* held(std::uint32_t data) const;
    // A reader a file is done with, for the next file further on.
    void park(std::unique_ptr<archive_reader> reader);

    // The file's bytes extracted into the cache folder (once), opened for
    // reading: exactly its size, never more. Error 23 when the archive's
    // data is damaged or shorter than its header said.
    dos_result<unique_fd> cached(const archive_node& file);
    // The cache folder, for tests.
    const std::filesystem::path& cache_path() const { return cache_path_; }
    const archive_options& options() const { return options_; }

    // This archive's folder of kept changes; empty when none are kept.
    const std::filesystem::path& changes_path() const { return changes_path_; }
    // A kept file (node.kept), opened for reading beneath the folder of
    // kept changes; error 2 when it is gone.
    dos_result<unique_fd> open_kept(const archive_node& file) const;
    // Copies a kept file to `to`; false when it cannot.
    bool copy_kept(const archive_node& file, const std::filesystem::path& to) const;

private:
    archive_source() = default;

    std::filesystem::path file_;
    archive_options options_;
    std::filesystem::path changes_path_;
    std::optional<contained_root> kept_root_;
    unique_fd fd_;
    std::uint64_t device_ = 0, inode_ = 0;
    archive_index index_;
    // Keeps the current entry's bytes of a walk when it is a small file.
    void hold_passed(archive_reader& reader);

    std::unique_ptr<archive_reader> parked_;
    std::vector<std::uint64_t> data_sizes_;  // by entry: the size of the file it holds, 0 for none
    std::map<std::uint32_t, std::string> held_;
    std::uint64_t held_bytes_ = 0;
    std::filesystem::path cache_path_;
    unique_fd cache_;
    std::set<std::uint32_t> extracted_;
};

}  // namespace host
