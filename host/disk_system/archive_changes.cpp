/*
 * Gives a program a writable copy of a read-only archive tree and carries what it wrote over into
 * a lasting folder. `make` unpacks the tree the index shows in one forward pass over the archive,
 * sets the files' times and only then notes each file's size and time. `keep_changes` compares the
 * copy with those notes and copies the files that differ; `kept_files_in` later reads them back as
 * input for the next index. An `archive_run_copy` owns its folder on disk, and an empty `folder_`
 * means it owns none.
 */
#include "host/disk_system/archive_changes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "host/disk_system/archive_source.h"
#include "host/disk_system/dos_names.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// 64 bits of FNV-1a over the file's bytes.
std::uint64_t hash_of(int fd) {
    // `pread` takes its own offset, so hashing leaves the file position of `fd` where it was for
    // others who use the descriptor.
    std::uint64_t h = 0xcbf29ce484222325ull;
    std::vector<unsigned char> buffer(1 << 20);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), at);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) h = (h ^ buffer[std::size_t(i)]) * 0x100000001b3ull;
        at += n;
    }
    return h;
}

std::string name_part(const fs::path& file) {
    std::string out;
    for (unsigned char c : file.filename().string()) out += dos_names::is_name_char(c) || c == '.' ? char(c) : '_';
    return out.empty() ? "archive" : out;
}

// The visible tree's paths: each node below the root by its stored names.
void paths_of(const archive_index& index, std::uint32_t folder, const fs::path& at,
              std::vector<std::pair<std::uint32_t, fs::path>>& out) {
    // Each folder goes into `out` before what it holds. `make` depends on this, since
    // `create_directory` makes one level at a time.
    for (auto c : index.nodes[folder].children) {
        const fs::path p = at / index.nodes[c].host_name;
        out.emplace_back(c, p);
        if (index.nodes[c].folder) paths_of(index, c, p, out);
    }
}

void set_time(const fs::path& p, std::time_t t) {
    const timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

fs::path changes_folder_of(const fs::path& file, int fd, const fs::path& changes_root) {
    // Sixteen digits and the closing zero byte.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash_of(fd)));
    return changes_root / (name_part(file) + "-" + hex);
}

std::vector<kept_file> kept_files_in(const fs::path& folder) {
    std::vector<kept_file> out;
    std::error_code ec;
    // `symlink_status` looks at the entry itself, so a link standing where the folder should be
    // yields an empty list instead of being entered.
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return out;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(st)) continue;
        kept_file k;
        const fs::path relative = fs::relative(it->path(), folder, ec);
        if (ec) continue;
        // SUB/A.TXT gives the parts SUB and A.TXT; `path` keeps the joined form, by which the file
        // is found again below the folder.
        for (const auto& part : relative) k.parts.push_back(part.string());
        k.path = relative.string();
        k.size = fs::file_size(it->path(), ec);
        struct stat s {};
        if (::lstat(it->path().c_str(), &s) == 0) k.modified = s.st_mtime;
        out.push_back(std::move(k));
    }
    // A directory is read in no fixed order. Sorting lets the index add the same files in the same
    // order at each mapping.
    std::sort(out.begin(), out.end(), [](const kept_file& a, const kept_file& b) { return a.path < b.path; });
    return out;
}

std::optional<archive_run_copy> archive_run_copy::make(const archive_source& source, const fs::path& run_root,
                                                       std::string& why) {
    std::error_code ec;
    fs::create_directories(run_root, ec);
    // `mkdtemp` overwrites the six X in place, so `pattern` must be writable and afterwards holds
    // the real folder name.
    std::string pattern = (run_root / "run-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "no folder could be made to unpack the archive " + source.file().filename().string() + " in.";
        return std::nullopt;
    }
    // From here `copy` owns the folder: every early return below destroys it, and its destructor
    // removes whatever was unpacked so far.
    archive_run_copy copy{fs::path(pattern)};
    const archive_index& index = source.index();
    std::vector<std::pair<std::uint32_t, fs::path>> paths;
    paths_of(index, 0, copy.folder_, paths);
    // Folders and files without bytes of the archive's first, then the
    // archive's files in one pass in its order.
    std::multimap<std::uint32_t, const fs::path*> by_entry;
    // `by_entry` keeps pointers into `paths`, so `paths` must not grow from here on. Its keys sort
    // by entry number, the order in which the reader meets them.
    for (const auto& [n, p] : paths) {
        const archive_node& node = index.nodes[n];
        bool made = true;
        if (node.folder)
            made = fs::create_directory(p, ec);
        else if (!node.kept.empty())
            made = source.copy_kept(node, p);
        else if (node.data)
            by_entry.emplace(*node.data, &p);
        else
            made = bool(std::ofstream(p, std::ios::binary));
        if (!made) {
            why = "the archive " + source.file().filename().string() + " could not be unpacked for the run.";
            return std::nullopt;
        }
    }
    std::string reading;
    auto reader = archive_reader::open_file(source.fd(), reading);
    archive_header h;
    for (auto it = by_entry.begin(); it != by_entry.end();) {
        const std::uint32_t entry = it->first;
        // The reader only moves forward. With files at entries 2 and 5, it stops at 2 for the
        // bytes, then passes over 3 and 4.
        while (reader && reader->current() < std::int64_t(entry))
            if (reader->next(h) != archive_reader::step::entry) reader.reset();
        if (!reader) {
            why = "the archive " + source.file().filename().string() + " is damaged: it could not be unpacked.";
            return std::nullopt;
        }
        // Entries whose bytes several links show are written to each.
        std::vector<std::unique_ptr<std::ofstream>> outs;
        std::uint64_t size = 0;
        for (; it != by_entry.end() && it->first == entry; ++it) {
            outs.push_back(std::make_unique<std::ofstream>(*it->second, std::ios::binary));
            // The node is found by the address of its path. Links carry their target's size, so
            // whichever of the sharing nodes comes last gives the same number.
            for (const auto& [n, p] : paths)
                if (&p == it->second) size = index.nodes[n].size;
        }
        std::vector<char> buffer(256 * 1024);
        for (std::uint64_t left = size; left;) {
            const std::int64_t n =
                reader->read(buffer.data(), std::size_t(std::min<std::uint64_t>(left, buffer.size())));
            if (n <= 0) break;
            for (auto& o : outs) o->write(buffer.data(), n);
            left -= std::uint64_t(n);
        }
    }
    // The archive's times, then what the copy is as made.
    for (const auto& [n, p] : paths) set_time(p, index.nodes[n].modified);
    // Size and time are read back from the disk, not taken from the index, because a file system
    // may store a time more coarsely than it was set.
    for (const auto& [n, p] : paths)
        if (!index.nodes[n].folder)
            copy.as_made_[fs::relative(p, copy.folder_).string()] = {fs::file_size(p, ec), fs::last_write_time(p, ec)};
    return copy;
}

archive_run_copy::archive_run_copy(archive_run_copy&& other) noexcept
    : folder_(std::move(other.folder_)), as_made_(std::move(other.as_made_)) {
    // A moved-from path need not be empty. Without this the old object's destructor would delete
    // the folder the new one now owns.
    other.folder_.clear();
}

archive_run_copy::~archive_run_copy() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

int archive_run_copy::keep_changes(const fs::path& changes) {
    int kept = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!fs::is_regular_file(it->symlink_status(ec))) continue;  // a link is never followed out
        const fs::path relative = fs::relative(it->path(), folder_, ec);
        auto was = as_made_.find(relative.string());
        // A file counts as unchanged only if both match. Ten bytes overwritten by ten others keep
        // the size but get a new write time, so the file is kept; a file not in `as_made_` is new
        // and kept too.
        if (was != as_made_.end() && was->second.size == fs::file_size(it->path(), ec) &&
            was->second.modified == fs::last_write_time(it->path(), ec))
            continue;
        const fs::path to = changes / relative;
        fs::create_directories(to.parent_path(), ec);
        if (fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec)) {
            // The copy gets the time the program left on the file, which `kept_files_in` later
            // reports as `modified`.
            fs::last_write_time(to, fs::last_write_time(it->path(), ec), ec);
            ++kept;
        }
    }
    fs::remove_all(folder_, ec);
    // With the path empty, the destructor has nothing left to remove.
    folder_.clear();
    return kept;
}

}  // namespace host
