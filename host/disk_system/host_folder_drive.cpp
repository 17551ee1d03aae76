#include "host/disk_system/host_folder_drive.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/dos_errors.h"
#include "host/disk_system/folder_watches.h"
#include "host/disk_system/host_file.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

// A folder about to change through the drive is watched, as a listed one
// is: its kept names then take the change in place.
constexpr auto changes = folder_listings::folder_use::listing;

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

std::uint8_t attributes_of(mode_t mode, std::uint8_t stored) {
    std::uint8_t a = stored;
    if (S_ISDIR(mode)) a |= dos_attribute::folder;
    // Read-only is the owner's write bit. Checked here rather than left to the
    // host, which lets its superuser write anything.
    if (!(mode & S_IWUSR)) a |= dos_attribute::read_only;
    return a;
}

dos_entry entry_of(const std::string& name, mode_t mode, off_t size, std::uint8_t stored, dos_stamp stamp) {
    dos_entry e;
    e.name = name;
    e.attributes = attributes_of(mode, stored);
    e.stamp = stamp;
    if (S_ISREG(mode)) e.size = std::uint32_t(std::min<off_t>(size, 0xFFFFFFFF));
    if (!S_ISREG(mode) && !S_ISDIR(mode) && !S_ISLNK(mode)) e.kind = host_kind::special;
    return e;
}

// Renames an entry, never over an existing name. File systems without
// RENAME_NOREPLACE: a hard link refuses an existing name just as well, then
// the old name goes; when it cannot go, the new one does, so the file never
// ends under two names with success reported.
std::uint16_t rename_without_replacing(int from_fd, const char* from_name, int to_fd, const char* to_name) {
    if (::renameat2(from_fd, from_name, to_fd, to_name, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return dos_error_of(errno);
    struct stat st {};
    if (::fstatat(from_fd, from_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        if (::linkat(from_fd, from_name, to_fd, to_name, 0) != 0) return dos_error_of(errno);
        if (::unlinkat(from_fd, from_name, 0) == 0) return 0;
        const int error = errno;
        ::unlinkat(to_fd, to_name, 0);
        return dos_error_of(error);
    }
    if (::fstatat(to_fd, to_name, &st, AT_SYMLINK_NOFOLLOW) == 0) return dos_error::access_denied;
    return ::renameat(from_fd, from_name, to_fd, to_name) == 0 ? 0 : dos_error_of(errno);
}

// Whether a link's text, read from the folder `relative` of the root (host
// names joined by '/', from "."), names something beneath the root by its
// names alone: never an absolute text, never ".." above the root.
bool stays_beneath(const std::string& relative, const std::string& text) {
    if (text.empty() || text[0] == '/') return false;
    int depth = 0;
    const auto walk = [&depth](const std::string& path) {
        std::size_t at = 0;
        while (at <= path.size()) {
            std::size_t end = path.find('/', at);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(at, end - at);
            if (part == "..")
                --depth;
            else if (!part.empty() && part != ".")
                ++depth;
            if (depth < 0) return false;
            at = end + 1;
        }
        return true;
    };
    return walk(relative) && walk(text);
}

dos_entry entry_of(const std::string& name, const struct stat& st, std::uint8_t stored, dos_stamp stamp) {
    return entry_of(name, st.st_mode, st.st_size, stored, stamp);
}

// The host path of a DOS path whose every name is spelled on the host as
// DOS gives it, as the names DOS programs create are.
std::string exact_relative(const dos_path& path) {
    if (path.empty()) return ".";
    std::size_t size = path.size() - 1;
    for (const std::string& part : path) size += part.size();
    std::string relative;
    relative.reserve(size);
    for (const std::string& part : path) {
        if (!relative.empty()) relative += '/';
        relative += part;
    }
    return relative;
}

// Clusters the entries of an open folder take, subfolders (a cluster each)
// and their contents included; links take none.
std::uint64_t clusters_in_folder(int dir_fd, std::uint64_t cluster, int depth) {
    constexpr int deepest = 32;
    std::uint64_t used = 0;
    for (auto& name : host_names_in(dir_fd)) {
        struct stat st {};
        if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode)) used += (std::uint64_t(st.st_size) + cluster - 1) / cluster;
        if (!S_ISDIR(st.st_mode)) continue;
        ++used;
        if (depth >= deepest) continue;
        unique_fd sub(::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub) used += clusters_in_folder(sub.get(), cluster, depth + 1);
    }
    return used;
}

// The clusters still free on a diskette of `capacity` bytes whose files are
// the folder's, never more than the host has.
std::uint64_t diskette_free_clusters(int root_fd, std::uint32_t capacity) {
    struct statvfs vfs {};
    if (::fstatvfs(root_fd, &vfs) != 0) return 0;
    const std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    const std::uint64_t host_free = std::uint64_t(vfs.f_bavail) * unit;
    const disk_geometry g = diskette_geometry(capacity);
    const std::uint64_t cluster = std::uint64_t(g.sectors_per_cluster) * g.bytes_per_sector;
    const std::uint64_t used = clusters_in_folder(root_fd, cluster, 0);
    const std::uint64_t left = used < g.total_clusters ? g.total_clusters - used : 0;
    return std::min(left, host_free / cluster);
}

}  // namespace

space_limit host_folder_drive::write_limit() {
    if (!capacity_) return {};
    if (!limit_root_) limit_root_ = std::make_shared<unique_fd>(::fcntl(root_.fd(), F_DUPFD_CLOEXEC, 0));
    const disk_geometry g = diskette_geometry(capacity_);
    std::shared_ptr<unique_fd> root = limit_root_;
    const std::uint32_t capacity = capacity_;
    return {[root, capacity] { return diskette_free_clusters(root->get(), capacity); },
            std::uint64_t(g.sectors_per_cluster) * g.bytes_per_sector};
}

dos_result<std::unique_ptr<host_folder_drive>> host_folder_drive::open(const std::string& folder, bool diskette,
                                                                       std::uint32_t capacity,
                                                                       std::shared_ptr<partial_copies> partials) {
    using result = dos_result<std::unique_ptr<host_folder_drive>>;
    auto root = contained_root::open_folder(folder);
    if (!root.ok()) return result::failure(dos_error::path_not_found);
    if (!partials) partials = std::make_shared<partial_copies>();
    std::unique_ptr<host_folder_drive> drive(
        new host_folder_drive(std::move(root.value), diskette, capacity, std::move(partials)));
    drive->sweep_partial_copies();
    return result(std::move(drive));
}

void host_folder_drive::sweep_partial_copies() { partials_->sweep(root_.real_path()); }

// The host name behind a DOS name in an open folder, or "". A host entry
// spelled exactly as the DOS name always owns it, which spares reading the
// folder for the names DOS programs create.
std::string host_folder_drive::host_name_of(const folder& f, const std::string& dos_name,
                                            folder_listings::folder_use use, std::optional<struct stat>* entry) {
    struct stat st {};
    if (::fstatat(f.fd.get(), dos_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (entry) *entry = st;
        return dos_name;
    }
    if (::fstat(f.fd.get(), &st) != 0) return {};
    f.stat = st;
    const std::string* host = listings_.of(f.fd.get(), st, use).host_of(dos_name);
    return host ? *host : std::string();
}

void host_folder_drive::forget_listing(const folder& f) {
    if (f.stat)
        listings_.forget(*f.stat);
    else
        listings_.forget(f.fd.get());
}

dos_result<host_folder_drive::folder> host_folder_drive::open_folder(const dos_path& path) {
    using result = dos_result<folder>;
    folder f;
    // A host entry spelled exactly as the DOS name owns it, so a path of
    // such names opens in one step; any other is walked a name at a time,
    // which also gives the walk's errors.
    if (!path.empty()) {
        std::string relative = exact_relative(path);
        auto exact = root_.open(relative, O_RDONLY | O_DIRECTORY);
        if (exact.ok()) {
            f.fd = std::move(exact.value);
            f.relative = std::move(relative);
            return f;
        }
    }
    f.relative = ".";
    auto fd = root_.open(".", O_RDONLY | O_DIRECTORY);
    if (!fd.ok()) return result::failure(fd.error);
    // The drive's folder removed on the host is still open here, and lists
    // as empty; it is gone, and says so.
    struct stat root_stat {};
    if (::fstat(fd.value.get(), &root_stat) != 0 || root_stat.st_nlink == 0)
        return result::failure(dos_error::path_not_found);
    f.fd = std::move(fd.value);
    for (auto& part : path) {
        std::string host = host_name_of(f, part, folder_listings::folder_use::lookup);
        if (host.empty()) return result::failure(dos_error::path_not_found);
        std::string relative = join_relative(f.relative, host);
        auto next = root_.open(relative, O_RDONLY | O_DIRECTORY);
        if (!next.ok()) {
            // A file where a folder should be is a missing path; an escape stays 5.
            return result::failure(next.error == dos_error::access_denied ? next.error : dos_error::path_not_found);
        }
        f.fd = std::move(next.value);
        f.relative = relative;
    }
    return f;
}

dos_result<host_folder_drive::located> host_folder_drive::locate(const dos_path& path,
                                                                 folder_listings::folder_use use) {
    using result = dos_result<located>;
    auto parent = open_folder(dos_path(path.begin(), path.end() - 1));
    if (!parent.ok()) return result::failure(parent.error);
    located l;
    l.dos_name = path.back();
    l.host_name = host_name_of(parent.value, l.dos_name, use, &l.entry);
    l.parent = std::move(parent.value);
    return l;
}

dos_result<dos_entry> host_folder_drive::entry_in(const folder& f, const std::string& host_name,
                                                  const std::string& dos_name) {
    using result = dos_result<dos_entry>;
    struct stat st {};
    if (::fstatat(f.fd.get(), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return result::failure(dos_error_of(errno));
    if (S_ISLNK(st.st_mode)) return link_entry(f, host_name, dos_name, st.st_mtime);
    return entry_of(dos_name, st, read_dos_bits_at(f.fd.get(), host_name), listings_.stamp_of(st.st_mtime));
}

// A link shows what it points to when that lies inside the drive; any other
// link is listed as a plain empty file that cannot be opened.
dos_entry host_folder_drive::link_entry(const folder& f, const std::string& host_name, const std::string& dos_name,
                                        std::time_t link_modified) {
    auto target = root_.open(join_relative(f.relative, host_name), O_PATH);
    struct stat target_st {};
    if (target.ok() && ::fstat(target.value.get(), &target_st) == 0) {
        dos_entry e = entry_of(dos_name, target_st, read_dos_bits(path_of_fd(target.value.get()), true),
                               listings_.stamp_of(target_st.st_mtime));
        if (e.kind == host_kind::plain) e.kind = host_kind::link;
        return e;
    }
    dos_entry e = entry_of(dos_name, S_IFLNK | S_IWUSR, 0, 0, listings_.stamp_of(link_modified));
    e.kind = host_kind::broken_link;
    return e;
}

dos_result<std::vector<dos_entry>> host_folder_drive::list(const dos_path& path) {
    using result = dos_result<std::vector<dos_entry>>;
    auto f = open_folder(path);
    if (!f.ok()) return result::failure(f.error);
    struct stat st {};
    ::fstat(f.value.fd.get(), &st);
    folder_listings::listing& names = listings_.of(f.value.fd.get(), st, folder_listings::folder_use::listing);
    listings_.look_at_entries(names, f.value.fd.get());
    std::vector<dos_entry> entries;
    std::vector<folder_listings::name>& in_order = names.in_order();
    entries.reserve(in_order.size() + 2);
    if (!path.empty()) {
        dos_entry self = entry_of(".", st, 0, listings_.stamp_of(st.st_mtime));
        entries.push_back(self);
        self.name = "..";
        entries.push_back(std::move(self));
    }
    for (auto& n : in_order) {
        if (n.look_error) continue;  // gone since the folder was read
        if (S_ISLNK(n.mode))
            entries.push_back(link_entry(f.value, n.host, n.dos, n.modified));
        else
            entries.push_back(entry_of(n.dos, n.mode, n.size, n.bits, listings_.stamp_of(n, n.modified)));
    }
    return entries;
}

// A folder lists whenever it opens: its listing meets no error of its own.
std::uint16_t host_folder_drive::listing_error(const dos_path& path) {
    auto f = open_folder(path);
    return f.ok() ? 0 : f.error;
}

dos_result<std::optional<dos_entry>> host_folder_drive::entry_named(const dos_path& path, const std::string& name) {
    using result = dos_result<std::optional<dos_entry>>;
    auto f = open_folder(path);
    if (!f.ok()) return result::failure(f.error);
    std::string host = host_name_of(f.value, name, folder_listings::folder_use::lookup);
    if (host.empty()) return result(std::nullopt);
    auto e = entry_in(f.value, host, name);
    if (!e.ok()) return result(std::nullopt);  // gone since it was found, as a listing skips it
    return result(std::move(e.value));
}

dos_result<dos_entry> host_folder_drive::entry(const dos_path& path) {
    using result = dos_result<dos_entry>;
    if (path.empty()) {
        struct stat st {};
        if (::fstat(root_.fd(), &st) != 0) return result::failure(dos_error_of(errno));
        return entry_of("", st, 0, listings_.stamp_of(st.st_mtime));
    }
    auto l = locate(path);
    if (!l.ok()) return result::failure(l.error);
    if (l.value.host_name.empty()) return result::failure(dos_error::file_not_found);
    return entry_in(l.value.parent, l.value.host_name, l.value.dos_name);
}

dos_result<std::unique_ptr<drive_file>> host_folder_drive::open(const dos_path& path, file_access access) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    if (path.empty()) return result::failure(dos_error::access_denied);
    const int flags = access == file_access::read ? O_RDONLY : access == file_access::write ? O_WRONLY : O_RDWR;
    // Non-blocking so that a host pipe or device cannot hang the open; only
    // regular files are let through below. A path of names spelled as DOS
    // gives them opens in one step; any other is located first.
    std::string exact = exact_relative(path);
    auto fd = root_.open(exact, flags | O_NONBLOCK);
    if (fd.ok()) {
        opened_exactly_ = std::move(exact);
    } else {
        auto l = locate(path);
        if (!l.ok()) return result::failure(l.error);
        if (l.value.host_name.empty()) return result::failure(dos_error::file_not_found);
        fd = root_.open(l.value.relative(), flags | O_NONBLOCK);
        if (!fd.ok()) return result::failure(fd.error);
    }
    struct stat st {};
    if (::fstat(fd.value.get(), &st) != 0 || !S_ISREG(st.st_mode)) return result::failure(dos_error::access_denied);
    if (access != file_access::read && !(st.st_mode & S_IWUSR)) return result::failure(dos_error::access_denied);
    ::fcntl(fd.value.get(), F_SETFL, flags);  // the flags it was opened with, less O_NONBLOCK
    auto file =
        std::make_unique<host_file>(std::move(fd.value), access != file_access::write, access != file_access::read,
                                    access != file_access::read ? write_limit() : space_limit{});
    file->opened_as(st);
    return result(std::move(file));
}

dos_result<std::unique_ptr<drive_file>> host_folder_drive::create(const dos_path& path, std::uint8_t attributes) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    if (path.empty() || (attributes & (dos_attribute::volume | dos_attribute::folder)))
        return result::failure(dos_error::access_denied);
    auto l = locate(path, changes);
    if (!l.ok()) return result::failure(l.error);
    unique_fd fd;
    forget_listing(l.value.parent);  // the folder is about to change
    if (l.value.host_name.empty()) {
        // Created as DOS gave the name. O_EXCL: a file that appeared meanwhile
        // is not truncated behind the checks below.
        auto made =
            root_.open(join_relative(l.value.parent.relative, l.value.dos_name), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (!made.ok()) return result::failure(made.error);
        fd = std::move(made.value);
    } else {
        // An existing file is emptied only when it may be written: a failed
        // create leaves it as it was.
        auto existing = root_.open(l.value.relative(), O_RDWR | O_NONBLOCK);
        if (!existing.ok()) return result::failure(existing.error);
        struct stat st {};
        if (::fstat(existing.value.get(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
            return result::failure(dos_error::access_denied);
        if (::ftruncate(existing.value.get(), 0) != 0) return result::failure(dos_error_of(errno));
        ::fcntl(existing.value.get(), F_SETFL, ::fcntl(existing.value.get(), F_GETFL) & ~O_NONBLOCK);
        fd = std::move(existing.value);
    }
    store_attributes(fd.get(), attributes, l.value.host_name.empty());
    return result(std::make_unique<host_file>(std::move(fd), true, true, write_limit()));
}

// The attributes are stored as well as the file system allows; a file
// system without extended attributes still gets the file. A new file has
// no bits stored yet, so none are read to be cleared.
void host_folder_drive::store_attributes(int fd, std::uint8_t attributes, bool new_file) {
    constexpr std::uint8_t stored = dos_attribute::hidden | dos_attribute::system | dos_attribute::archive;
    if (!new_file || (attributes & stored)) write_dos_bits(path_of_fd(fd), attributes);
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const mode_t old_mode = st.st_mode & 07777;
        const mode_t mode = (attributes & dos_attribute::read_only) ? old_mode & ~write_bits : old_mode | S_IWUSR;
        if (mode != old_mode) ::fchmod(fd, mode);
    }
}

std::string host_folder_drive::host_name(const dos_path& path) {
    if (path.empty()) return {};
    // Names spelled on the host as DOS gives them are their own host names;
    // a copy's source has just been opened so, most often. Should it have
    // been renamed since, the copy only takes its DOS name.
    std::string exact = exact_relative(path);
    if (exact == opened_exactly_ || root_.open(exact, O_PATH | O_NOFOLLOW).ok()) return path.back();
    auto l = locate(path);
    return l.ok() ? l.value.host_name : std::string();
}

std::string host_folder_drive::dos_name_in_root(const std::string& host_name) {
    auto root = open_folder({});
    struct stat st {};
    if (!root.ok() || ::fstat(root.value.fd.get(), &st) != 0) return {};
    for (const folder_listings::name& n :
         listings_.of(root.value.fd.get(), st, folder_listings::folder_use::lookup).in_order())
        if (n.host == host_name) return n.dos;
    return {};
}

bool host_folder_drive::may_take_host_name(const located& l, const std::string& host_name) {
    if (host_name.empty() || host_name == l.dos_name || host_name[0] == '.') return false;
    if (host_name.find('/') != std::string::npos || host_name.find('\0') != std::string::npos) return false;
    if (!l.host_name.empty()) return false;  // the DOS name is taken: as create or make_folder
    struct stat st {};
    return ::fstatat(l.parent.fd.get(), host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool host_folder_drive::shows_as(const folder& f, const std::string& host_name, const std::string& dos_name) {
    listings_.forget(f.fd.get());
    return host_name_of(f, dos_name, folder_listings::folder_use::listing) == host_name;
}

dos_result<std::unique_ptr<drive_file>> host_folder_drive::create_named(const dos_path& path,
                                                                        const std::string& host_name,
                                                                        std::uint8_t attributes) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    if (path.empty() || (attributes & (dos_attribute::volume | dos_attribute::folder))) return create(path, attributes);
    // The DOS name itself, or no name to keep: nothing but a create.
    if (host_name.empty() || host_name == path.back()) return create(path, attributes);
    auto l = locate(path, changes);
    if (!l.ok()) return result::failure(l.error);
    if (!may_take_host_name(l.value, host_name)) return create(path, attributes);
    forget_listing(l.value.parent);
    auto made = root_.open(join_relative(l.value.parent.relative, host_name), O_RDWR | O_CREAT | O_EXCL, 0666);
    if (!made.ok()) return create(path, attributes);
    // Another host name may claim the DOS name first (aliases go by the
    // host names' order): then the file takes the DOS name after all.
    if (!shows_as(l.value.parent, host_name, l.value.dos_name)) {
        ::unlinkat(l.value.parent.fd.get(), host_name.c_str(), 0);
        forget_listing(l.value.parent);
        return create(path, attributes);
    }
    store_attributes(made.value.get(), attributes, true);
    return result(std::make_unique<host_file>(std::move(made.value), true, true, write_limit()));
}

std::uint16_t host_folder_drive::make_folder_named(const dos_path& path, const std::string& host_name) {
    if (path.empty()) return make_folder(path);
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    if (!may_take_host_name(l.value, host_name)) return make_folder(path);
    forget_listing(l.value.parent);
    if (::mkdirat(l.value.parent.fd.get(), host_name.c_str(), 0777) != 0) return make_folder(path);
    if (!shows_as(l.value.parent, host_name, l.value.dos_name)) {
        ::unlinkat(l.value.parent.fd.get(), host_name.c_str(), AT_REMOVEDIR);
        forget_listing(l.value.parent);
        return make_folder(path);
    }
    return 0;
}

std::uint16_t host_folder_drive::make_folder(const dos_path& path) {
    if (path.empty()) return dos_error::access_denied;
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    forget_listing(l.value.parent);
    if (!l.value.host_name.empty()) return dos_error::access_denied;
    if (::mkdirat(l.value.parent.fd.get(), l.value.dos_name.c_str(), 0777) != 0)
        return dos_error_of(errno, error_subject::folder);
    return 0;
}

std::uint16_t host_folder_drive::remove_folder(const dos_path& path) {
    if (path.empty()) return dos_error::access_denied;
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    forget_listing(l.value.parent);
    if (l.value.host_name.empty()) return dos_error::path_not_found;
    struct stat st {};
    if (::fstatat(l.value.parent.fd.get(), l.value.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return dos_error_of(errno, error_subject::folder);
    if (S_ISLNK(st.st_mode)) return dos_error::access_denied;  // the link's target is not ours to remove
    if (!S_ISDIR(st.st_mode)) return dos_error::path_not_found;
    // A folder that holds only host names DOS does not list is not empty to
    // the host, and stays: nothing the user cannot see is removed.
    if (::unlinkat(l.value.parent.fd.get(), l.value.host_name.c_str(), AT_REMOVEDIR) != 0)
        return dos_error_of(errno, error_subject::folder);
    return 0;
}

std::uint16_t host_folder_drive::remove_file(const dos_path& path) {
    if (path.empty()) return dos_error::access_denied;
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    forget_listing(l.value.parent);
    if (l.value.host_name.empty()) return dos_error::file_not_found;
    // A link goes as a link, whatever it points to: its target is not
    // touched, so nothing of it is lost. Anything else needs no more than
    // its lstat (the lookup's, where it took one) to be refused as a folder
    // or a read-only file.
    struct stat st {};
    if (l.value.entry)
        st = *l.value.entry;
    else if (::fstatat(l.value.parent.fd.get(), l.value.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return dos_error_of(errno);
    if (!S_ISLNK(st.st_mode) && (attributes_of(st.st_mode, 0) & (dos_attribute::folder | dos_attribute::read_only)))
        return dos_error::access_denied;
    if (::unlinkat(l.value.parent.fd.get(), l.value.host_name.c_str(), 0) != 0) return dos_error_of(errno);
    return 0;
}

dos_result<std::unique_ptr<drive_file>> host_folder_drive::create_aside(const dos_path& path,
                                                                        const std::string& host_name,
                                                                        std::uint8_t attributes) {
    using result = dos_result<std::unique_ptr<drive_file>>;
    if (path.empty() || (attributes & (dos_attribute::volume | dos_attribute::folder)))
        return result::failure(dos_error::access_denied);
    auto l = locate(path, changes);
    if (!l.ok()) return result::failure(l.error);
    const int folder_fd = l.value.parent.fd.get();
    // Noted before it exists, so that no copy aside is ever left unnoted.
    partials_->note_folder(folder_fd);
    const std::string temporary = partials_->next_name();
    unique_fd fd(::openat(folder_fd, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd) return result::failure(dos_error_of(errno));
    store_attributes(fd.get(), attributes & ~dos_attribute::read_only, true);
    auto file = std::make_unique<host_file>(std::move(fd), true, true, write_limit());
    std::weak_ptr<host_folder_drive*> drive = self_;
    // The copy keeps the folder's descriptor, and what the lookup read of
    // its identity, for the rename.
    std::optional<std::pair<dev_t, ino_t>> identity;
    if (l.value.parent.stat) identity = std::make_pair(l.value.parent.stat->st_dev, l.value.parent.stat->st_ino);
    file->set_aside(
        {std::move(l.value.parent.fd), temporary,
         [drive, path, host_name, identity](int folder, const std::string& name, bool replace) -> std::uint16_t {
             auto self = drive.lock();
             if (!self) return dos_error::invalid_drive;
             return (*self)->place_aside(path, host_name, folder, identity, name, replace);
         }});
    return result(std::move(file));
}

std::uint16_t host_folder_drive::place_aside(const dos_path& path, const std::string& host_name, int folder_fd,
                                             std::optional<std::pair<dev_t, ino_t>> folder_identity,
                                             const std::string& temporary, bool replace) {
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    // The folder the copy was written in must still be the path's.
    // The lookup has read the folder's stat where it listed the folder.
    struct stat here {
    }, there{};
    if (l.value.parent.stat)
        here = *l.value.parent.stat;
    else if (::fstat(l.value.parent.fd.get(), &here) != 0)
        return dos_error::path_not_found;
    if (folder_identity) {
        there.st_dev = folder_identity->first;
        there.st_ino = folder_identity->second;
    } else if (::fstat(folder_fd, &there) != 0) {
        return dos_error::path_not_found;
    }
    if (here.st_dev != there.st_dev || here.st_ino != there.st_ino) return dos_error::path_not_found;
    forget_listing(l.value.parent);
    const char* from = temporary.c_str();
    if (replace && !l.value.host_name.empty()) {
        auto old_entry = entry_in(l.value.parent, l.value.host_name, l.value.dos_name);
        if (!old_entry.ok()) return old_entry.error;
        // A read-only file is not replaced, as it is not deleted.
        if (old_entry.value.attributes & (dos_attribute::folder | dos_attribute::read_only))
            return dos_error::access_denied;
        return ::renameat(folder_fd, from, folder_fd, l.value.host_name.c_str()) == 0 ? 0 : dos_error_of(errno);
    }
    if (!l.value.host_name.empty()) return dos_error::access_denied;  // taken since the copy began
    const bool keep_name = may_take_host_name(l.value, host_name);
    const std::string& name = keep_name ? host_name : l.value.dos_name;
    if (std::uint16_t e = rename_without_replacing(folder_fd, from, folder_fd, name.c_str())) return e;
    // Another host name may claim the DOS name first (aliases go by the
    // host names' order): then the file takes the DOS name after all.
    if (keep_name && !shows_as(l.value.parent, host_name, l.value.dos_name)) {
        listings_.forget(folder_fd);
        return rename_without_replacing(folder_fd, host_name.c_str(), folder_fd, l.value.dos_name.c_str());
    }
    return 0;
}

dos_result<std::string> host_folder_drive::link_text(const dos_path& path) {
    using result = dos_result<std::string>;
    if (path.empty()) return result::failure(dos_error::access_denied);
    auto l = locate(path);
    if (!l.ok()) return result::failure(l.error);
    if (l.value.host_name.empty()) return result::failure(dos_error::file_not_found);
    std::string text(4096, '\0');
    const ssize_t n = ::readlinkat(l.value.parent.fd.get(), l.value.host_name.c_str(), text.data(), text.size());
    if (n < 0) return result::failure(errno == EINVAL ? dos_error::access_denied : dos_error_of(errno));
    text.resize(std::size_t(n));
    return text;
}

std::uint16_t host_folder_drive::make_link(const dos_path& path, const std::string& host_name,
                                           const std::string& text) {
    if (path.empty()) return dos_error::access_denied;
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    forget_listing(l.value.parent);
    if (!l.value.host_name.empty()) return dos_error::access_denied;
    // A link that would lead out of this drive from its new place is not
    // made: the caller copies what it names instead, or leaves it out.
    if (!stays_beneath(l.value.parent.relative, text)) return dos_error::invalid_function;
    const int folder_fd = l.value.parent.fd.get();
    if (may_take_host_name(l.value, host_name) && ::symlinkat(text.c_str(), folder_fd, host_name.c_str()) == 0) {
        if (shows_as(l.value.parent, host_name, l.value.dos_name)) return 0;
        ::unlinkat(folder_fd, host_name.c_str(), 0);
        listings_.forget(folder_fd);
    }
    if (::symlinkat(text.c_str(), folder_fd, l.value.dos_name.c_str()) != 0) return dos_error_of(errno);
    return 0;
}

std::uint16_t host_folder_drive::rename(const dos_path& from, const dos_path& to) {
    if (from.empty() || to.empty()) return dos_error::access_denied;
    auto source = locate(from, changes);
    if (!source.ok()) return source.error;
    if (source.value.host_name.empty()) return dos_error::file_not_found;
    auto target = locate(to, changes);
    if (!target.ok()) return target.error;
    forget_listing(source.value.parent);
    forget_listing(target.value.parent);
    if (!target.value.host_name.empty()) return dos_error::access_denied;  // never onto an existing name
    auto e = entry_in(source.value.parent, source.value.host_name, source.value.dos_name);
    if (!e.ok()) return e.error;
    // DOS renames folders in place but does not move them to another folder.
    bool same_folder = dos_path(from.begin(), from.end() - 1) == dos_path(to.begin(), to.end() - 1);
    if ((e.value.attributes & dos_attribute::folder) && !same_folder) return dos_error::access_denied;
    int from_fd = source.value.parent.fd.get(), to_fd = target.value.parent.fd.get();
    const char* from_name = source.value.host_name.c_str();
    const char* to_name = target.value.dos_name.c_str();
    return rename_without_replacing(from_fd, from_name, to_fd, to_name);
}

std::uint16_t host_folder_drive::replace_file(const dos_path& replacement, const dos_path& replaced) {
    if (replacement.empty() || replaced.empty()) return dos_error::access_denied;
    auto source = locate(replacement, changes);
    if (!source.ok()) return source.error;
    auto target = locate(replaced, changes);
    if (!target.ok()) return target.error;
    forget_listing(source.value.parent);
    forget_listing(target.value.parent);
    if (source.value.host_name.empty() || target.value.host_name.empty()) return dos_error::file_not_found;
    auto old_entry = entry_in(target.value.parent, target.value.host_name, target.value.dos_name);
    if (!old_entry.ok()) return old_entry.error;
    auto new_entry = entry_in(source.value.parent, source.value.host_name, source.value.dos_name);
    if (!new_entry.ok()) return new_entry.error;
    // A read-only file is not replaced, as it is not deleted.
    if ((old_entry.value.attributes & (dos_attribute::folder | dos_attribute::read_only)) ||
        (new_entry.value.attributes & dos_attribute::folder))
        return dos_error::access_denied;
    const int from_fd = source.value.parent.fd.get(), to_fd = target.value.parent.fd.get();
    const char* from_name = source.value.host_name.c_str();
    const char* to_name = target.value.host_name.c_str();
    // Two names of one host file: renaming one onto the other would change nothing.
    struct stat from_st {
    }, to_st{};
    if (::fstatat(from_fd, from_name, &from_st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
    if (::fstatat(to_fd, to_name, &to_st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
    if (from_st.st_dev == to_st.st_dev && from_st.st_ino == to_st.st_ino) return dos_error::access_denied;
    // The host's rename replaces the entry in one step and keeps its name.
    return ::renameat(from_fd, from_name, to_fd, to_name) == 0 ? 0 : dos_error_of(errno);
}

std::uint16_t host_folder_drive::set_attributes(const dos_path& path, std::uint8_t attributes) {
    if (path.empty() || (attributes & dos_attribute::volume)) return dos_error::access_denied;
    auto l = locate(path, changes);
    if (!l.ok()) return l.error;
    forget_listing(l.value.parent);
    if (l.value.host_name.empty()) return dos_error::file_not_found;
    auto target = root_.open(l.value.relative(), O_PATH);
    if (!target.ok()) return target.error;
    struct stat st {};
    if (::fstat(target.value.get(), &st) != 0) return dos_error_of(errno);
    bool is_folder = S_ISDIR(st.st_mode);
    if ((attributes & dos_attribute::folder) && !is_folder) return dos_error::access_denied;
    std::string at = path_of_fd(target.value.get());
    // write_dos_bits reads the stored bits itself and writes only a change.
    std::uint8_t wanted = attributes & (dos_attribute::hidden | dos_attribute::system | dos_attribute::archive);
    if (write_dos_bits(at, wanted) != 0) return dos_error::access_denied;
    // DOS ignores read-only on folders; so does this, rather than lock the host folder.
    if (!is_folder) {
        mode_t mode = st.st_mode & 07777;
        mode = (attributes & dos_attribute::read_only) ? mode & ~write_bits : mode | S_IWUSR;
        if (mode != (st.st_mode & 07777) && ::chmod(at.c_str(), mode) != 0) return dos_error_of(errno);
    }
    return 0;
}

dos_result<std::uint16_t> host_folder_drive::follow_folder(const dos_path& path, folder_watches& watches) {
    using result = dos_result<std::uint16_t>;
    auto f = open_folder(path);
    if (!f.ok()) return result::failure(f.error);
    std::uint16_t number = watches.add(f.value.fd.get());
    if (!number) return result::failure(dos_error::invalid_function);
    return number;
}

dos_result<disk_geometry> host_folder_drive::space() {
    struct statvfs vfs {};
    if (::fstatvfs(root_.fd(), &vfs) != 0) return dos_result<disk_geometry>::failure(dos_error_of(errno));
    std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    std::uint64_t host_free = std::uint64_t(vfs.f_bavail) * unit;
    if (!capacity_) return geometry_of(std::uint64_t(vfs.f_blocks) * unit, host_free, diskette_);
    // A diskette of a set size: what its files take is read from the folder
    // at each call, and it never offers more than the host has.
    disk_geometry g = diskette_geometry(capacity_);
    g.free_clusters = std::uint16_t(diskette_free_clusters(root_.fd(), capacity_));
    return g;
}

}  // namespace host
