/*
 * Answers the drive interface from the index of an archive held in memory. The reading calls look
 * up a node by its DOS path and turn it into a `dos_entry` or an `archive_file`; the changing
 * calls fail with `write_protected` without looking at their arguments. The drive and its open
 * files share one `archive_source`, so a file may outlive the drive. The volume name is settled
 * once, in the static `open`.
 */
#include "host/disk_system/archive_drive.h"

#include <unistd.h>
#include <cstring>

#include "host/disk_system/archive_file.h"
#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_names.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

// An ISO 9660 image's volume name: the primary volume descriptor at
// sector 16 ("\1CD001"), its 32 characters at byte 40.
std::string disc_volume_name(int fd) {
    char sector[2048];
    // Sector 16 starts at byte 32768. A file too short to hold it gives an empty name, as one
    // without the descriptor does.
    if (::pread(fd, sector, sizeof sector, 16 * 2048) != ssize_t(sizeof sector)) return {};
    if (sector[0] != 1 || std::memcmp(sector + 1, "CD001", 5) != 0) return {};
    // The field has a fixed width and is padded with spaces, which `label_of` strips.
    return std::string(sector + 40, 32);
}

// DOS characters of `text`, upper case, at most 11: what a label can hold.
std::string label_of(const std::string& text) {
    // "data disc 2024" fills up at 11 characters as "DATA DISC 2". Leading spaces are skipped, and
    // a space left last by the cut is dropped: "data disks games" gives "DATA DISKS".
    std::string out;
    for (unsigned char c : text) {
        if (out.size() == 11) break;
        if (dos_names::is_name_char(c))
            out += dos_names::upper(std::string(1, char(c)));
        else if (c == ' ' && !out.empty())
            out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

std::unique_ptr<archive_drive> archive_drive::open(const std::filesystem::path& file, const archive_options& options,
                                                   std::string& why) {
    auto source = archive_source::open(file, options, why);
    if (!source) return nullptr;
    // The constructor is private, so `make_unique` cannot reach it.
    std::unique_ptr<archive_drive> d(new archive_drive(std::move(source)));
    if (d->index().disc_image) d->volume_name_ = label_of(disc_volume_name(d->source_->fd()));
    // This also serves a disc image whose volume name is blank or has no usable character.
    if (d->volume_name_.empty()) d->volume_name_ = label_of(file.stem().string());
    return d;
}

std::string archive_drive::suggested_label() const { return volume_name_; }

// The name is passed in because a node can appear under another one: "." and ".." in a listing,
// and an empty name for the root. Narrowing the size to 32 bits loses nothing, as the index admits
// no file above 0xFFFFFFFF bytes.
dos_entry archive_drive::entry_of(std::uint32_t node, const std::string& name) const {
    const archive_node& n = index().nodes[node];
    dos_entry e;
    e.name = name;
    e.attributes = std::uint8_t(dos_attribute::read_only | (n.folder ? dos_attribute::folder : 0));
    e.stamp = dos_stamp_of(n.modified);
    e.size = n.folder ? 0 : std::uint32_t(n.size);
    return e;
}

dos_result<std::vector<dos_entry>> archive_drive::list(const dos_path& folder) {
    using result = dos_result<std::vector<dos_entry>>;
    auto at = index().find(folder);
    if (!at || !index().nodes[*at].folder) return result::failure(dos_error::path_not_found);
    std::vector<dos_entry> entries;
    // The root, whose path is empty, lists no "." and "..". In a first-level folder, ".." is node
    // 0, the root.
    if (!folder.empty()) {
        entries.push_back(entry_of(*at, "."));
        entries.push_back(entry_of(index().nodes[*at].parent, ".."));
    }
    for (auto c : index().nodes[*at].children) entries.push_back(entry_of(c, index().nodes[c].dos_name));
    return entries;
}

dos_result<dos_entry> archive_drive::entry(const dos_path& path) {
    auto at = index().find(path);
    if (!at) {
        // The parent decides the error: for A\B.TXT, a missing B.TXT in an existing folder A is
        // `file_not_found`, a missing A is `path_not_found`. The empty path has no last part to
        // cut off, hence the 0.
        auto parent = index().find(dos_path(path.begin(), path.end() - (path.empty() ? 0 : 1)));
        const bool folder_there = parent && index().nodes[*parent].folder;
        return dos_result<dos_entry>::failure(folder_there ? dos_error::file_not_found : dos_error::path_not_found);
    }
    return entry_of(*at, path.empty() ? std::string() : path.back());
}

dos_result<std::optional<dos_entry>> archive_drive::entry_named(const dos_path& folder, const std::string& name) {
    using result = dos_result<std::optional<dos_entry>>;
    auto at = index().find(folder);
    if (!at || !index().nodes[*at].folder) return result::failure(dos_error::path_not_found);
    auto c = index().child(*at, name);
    // A missing name in an existing folder is a success without an entry, not an error as in
    // `entry`.
    if (!c) return result(std::nullopt);
    return result(entry_of(*c, name));
}

dos_result<std::unique_ptr<drive_file>> archive_drive::open(const dos_path& path, file_access access) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    auto at = index().find(path);
    // `entry` fails for the same path and already tells a missing file from a missing folder.
    if (!at) return result::failure(entry(path).error);
    // Checked before the access mode, so a folder opened for writing gives `access_denied`, not
    // `write_protected`.
    if (index().nodes[*at].folder) return result::failure(dos_error::access_denied);
    if (access != file_access::read) return result::failure(dos_error::write_protected);
    return result(std::make_unique<archive_file>(source_, *at));
}

dos_result<std::unique_ptr<drive_file>> archive_drive::create(const dos_path&, std::uint8_t) {
    return dos_result<std::unique_ptr<drive_file>>::failure(dos_error::write_protected);
}
std::uint16_t archive_drive::make_folder(const dos_path&) { return dos_error::write_protected; }
std::uint16_t archive_drive::remove_folder(const dos_path&) { return dos_error::write_protected; }
std::uint16_t archive_drive::remove_file(const dos_path&) { return dos_error::write_protected; }
std::uint16_t archive_drive::rename(const dos_path&, const dos_path&) { return dos_error::write_protected; }
std::uint16_t archive_drive::replace_file(const dos_path&, const dos_path&) { return dos_error::write_protected; }
std::uint16_t archive_drive::set_attributes(const dos_path&, std::uint8_t) { return dos_error::write_protected; }

// All of the disk is its files; nothing is free.
dos_result<disk_geometry> archive_drive::space() { return geometry_of(index().file_bytes, 0, false); }

std::string archive_drive::host_name(const dos_path& path) {
    auto at = index().find(path);
    // The root is node 0 and has no stored name, so it gives an empty string just as an unknown
    // path does.
    return at && *at ? index().nodes[*at].host_name : std::string();
}

}  // namespace host
