// A host folder drive's trash: what DOS deletes may go to the host's trash
// instead (EBh), unless the drive is a diskette.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/disk_system/dos_errors.h"
#include "host/disk_system/host_folder_drive.h"
#include "host/disk_system/host_trash.h"
#include "host/machine/memory_arena.h"

namespace host {

namespace {

// The host's real path of an open folder.
std::string real_path_of(int dir_fd) {
    std::string link = path_of_fd(dir_fd);
    char buffer[4096];
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0 || std::size_t(n) >= sizeof buffer - 1 || buffer[0] != '/') return {};
    return std::string(buffer, std::size_t(n));
}

bool same_entry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool host_folder_drive::has_host_trash() const { return !diskette_; }

std::uint16_t host_folder_drive::move_to_trash(const dos_path& path) {
    if (!has_host_trash()) return dos_error::invalid_function;
    if (path.empty()) return dos_error::access_denied;
    auto l = locate(path, folder_listings::folder_use::listing);
    if (!l.ok()) return l.error;
    if (l.value.host_name.empty()) return dos_error::file_not_found;
    auto e = entry_in(l.value.parent, l.value.host_name, l.value.dos_name);
    if (!e.ok()) return e.error;
    // A read-only file is no more thrown away than it is deleted.
    if ((e.value.attributes & (dos_attribute::read_only | dos_attribute::folder)) == dos_attribute::read_only)
        return dos_error::access_denied;
    const int parent = l.value.parent.fd.get();
    listings_.forget(parent);
    // The trash takes a path: the real path of the folder opened inside the
    // drive, and the entry there checked to be the one just looked at, so
    // nothing swapped in along the path leads the move out of the drive.
    std::string folder = real_path_of(parent);
    if (folder.empty()) return dos_error::access_denied;
    std::string full = (folder == "/" ? "" : folder) + "/" + l.value.host_name;
    struct stat inside {
    }, by_path{};
    if (::fstatat(parent, l.value.host_name.c_str(), &inside, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
    if (::lstat(full.c_str(), &by_path) != 0 || !same_entry(inside, by_path)) return dos_error::access_denied;
    if (!move_to_host_trash(full)) return trash_refused;
    return 0;
}

}  // namespace host
