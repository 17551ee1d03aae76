#pragma once
// What DOS programs write on an archive drive while they run in DOSBox.
// An archive is read-only, so a program runs on a copy of its tree
// unpacked into a private folder for the run (archive_run_copy); what it
// wrote or made there is kept afterwards in a folder of the archive's own
// under the changes folder ($XDG_DATA_HOME/korvane/changes), named from the
// archive's name and a hash of its bytes, and the next mapping of the
// archive shows those files over its own entries (kept_files_in), still
// read-only. A file the program deleted comes back: only what it wrote is
// kept.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/disk_system/archive_index.h"

namespace host {

class archive_source;

// The folder of kept changes of the archive open as `fd` (named `file`)
// beneath `changes_root`: "NAME-HASH", NAME the file's name in DOS
// characters, HASH 16 hexadecimal digits of a hash of its bytes.
std::filesystem::path changes_folder_of(const std::filesystem::path& file, int fd,
                                        const std::filesystem::path& changes_root);

// The regular files below `folder` (links are not followed), for the index.
std::vector<kept_file> kept_files_in(const std::filesystem::path& folder);

class archive_run_copy {
public:
    // The archive's tree unpacked into a new private folder beneath
    // `run_root`, its kept changes over it; nothing, with `why`, when it
    // cannot be made (the folder is then gone).
    static std::optional<archive_run_copy> make(const archive_source& source, const std::filesystem::path& run_root,
                                                std::string& why);
    archive_run_copy(archive_run_copy&& other) noexcept;
    archive_run_copy& operator=(archive_run_copy&&) = delete;
    ~archive_run_copy();

    const std::filesystem::path& folder() const { return folder_; }
    // Every file of the copy that is new or changed since it was made goes
    // into `changes` (made when missing), and the copy is removed. The
    // number of files kept.
    int keep_changes(const std::filesystem::path& changes);

private:
    explicit archive_run_copy(std::filesystem::path folder) : folder_(std::move(folder)) {}
    struct seen {
        std::uintmax_t size;
        std::filesystem::file_time_type modified;
    };

    std::filesystem::path folder_;
    std::map<std::string, seen> as_made_;  // by path below the folder
};

}  // namespace host
