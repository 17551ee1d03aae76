#pragma once
// The tree of an archive as DOS sees it, read once from its headers: its
// folders and files under their stored names, each with its DOS name in its
// folder (dos_names::map_host_names, as on host folders), size and time,
// and the archive entry that holds a file's bytes. What cannot be shown
// safely is left out with a line saying why: paths that climb out of the
// archive or are absolute, links out of it, entries larger than DOS can
// address or past the limits, encrypted entries, a second entry of a name
// that holds another kind.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "host/disk_system/archive_reader.h"

namespace host {

struct archive_limits {
    // The bytes of all files together, as the headers give them (or as
    // counted, where a header does not say): past it, files are left out.
    std::uint64_t total_bytes = 16ull << 30;
    // Entries read; the rest of a larger archive is left out.
    std::uint32_t entry_count = 100000;
};

struct archive_node {
    std::string host_name;  // the stored name of this part of the path
    std::string dos_name;   // in its folder; empty for the root
    std::uint32_t parent = 0;
    bool folder = false;
    std::uint64_t size = 0;
    std::time_t modified = 0;
    // The entry whose data the file's bytes are (header number); none for
    // folders and files of no bytes.
    std::optional<std::uint32_t> data;
    // A file a DOS program wrote over the archive's: its path in the
    // folder of kept changes, whose bytes it shows instead.
    std::string kept;
    // A folder's entries as DOS lists them (byte order of their host names).
    std::vector<std::uint32_t> children;
    // The same, in byte order of their DOS names, for lookups.
    std::vector<std::uint32_t> by_dos_name;
};

struct archive_index {
    std::vector<archive_node> nodes;    // [0] is the root
    std::vector<std::string> left_out;  // one line each: what, and why
    std::string damage;                 // empty, or why reading stopped before the end
    std::uint64_t file_bytes = 0;
    bool disc_image = false;

    // The entry of `folder` under DOS name `name`, if any.
    std::optional<std::uint32_t> child(std::uint32_t folder, const std::string& name) const;
    // The node a path of DOS names leads to.
    std::optional<std::uint32_t> find(const std::vector<std::string>& path) const;
};

// A file kept from a DOS program's run on the archive, shown over its own
// entries: its path's parts, and its path in the folder of kept changes.
struct kept_file {
    std::vector<std::string> parts;
    std::string path;
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// Reads every header of `reader` (opened afresh), then puts the `kept`
// files in place, over entries of the same path. `undated` is the time of
// folders no entry of their own dates (the archive file's).
archive_index read_archive_index(archive_reader& reader, const archive_limits& limits, std::time_t undated,
                                 const std::vector<kept_file>& kept = {});

// The parts of a stored path ('/' and '\' separate them; empty parts and "."
// dropped), or nothing with `why` set when it is absolute or has a "..".
std::optional<std::vector<std::string>> archive_path_parts(const std::string& stored, std::string& why);

}  // namespace host
