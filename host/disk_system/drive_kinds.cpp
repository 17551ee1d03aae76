/*
 * Turns a drive setting into an open drive, or into notes that say why there is none. `open_drive`
 * looks at the path on the host and hands it to one of three helpers, each of which fills a
 * `drive_opening`. A helper that fails leaves `disk` null, and that is what callers must test. For
 * a regular file the FAT reader goes first, and its `known` flag decides whether the archive
 * reader gets a turn.
 */
#include "host/disk_system/drive_kinds.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

#include "host/disk_system/archive_drive.h"
#include "host/disk_system/fat/fat_format.h"
#include "host/disk_system/fat/image_drive.h"
#include "host/disk_system/host_folder_drive.h"

namespace host {

namespace {

drive_opening folder_drive(const drive_setting& setting, std::shared_ptr<partial_copies> partials) {
    drive_opening o;
    auto d = host_folder_drive::open(setting.folder.string(), setting.diskette, setting.capacity, std::move(partials));
    if (!d.ok()) {
        o.notes.push_back("cannot open the folder " + setting.folder.string());
        return o;
    }
    o.disk = std::move(d.value);
    o.diskette = setting.diskette;
    return o;
}

// A FAT file system in the file; `known` when the file is one (a damaged
// one too), so no other reader need be asked.
drive_opening image(const drive_setting& setting, bool& known) {
    drive_opening o;
    image_drive::opening image = image_drive::open(setting.folder.string(), setting.partition);
    // Set before the null check: a damaged FAT image yields no drive but must still keep
    // `open_drive` from trying it as an archive.
    known = image.known;
    if (!image.drive) {
        o.notes.push_back(image.why);
        return o;
    }
    o.kind = drive_kind::disk_image;
    o.diskette = setting.diskette || image.drive->diskette();
    // Everything asked of the drive comes before the move below, which leaves `image.drive` null.
    o.read_only = image.drive->read_only();
    o.disk = std::move(image.drive);
    return o;
}

drive_opening archive(const drive_setting& setting, const archive_options& archives) {
    drive_opening o;
    std::string why;
    auto a = archive_drive::open(setting.folder, archives, why);
    if (!a) {
        o.notes.push_back(setting.folder.string() + " is no disk image, and cannot be read as an archive: " + why);
        return o;
    }
    // This assignment replaces the whole list, so it has to come before the damage note is added.
    o.notes = a->index().left_out;
    if (!a->index().damage.empty())
        o.notes.push_back("the archive is damaged; what comes after this is left out: " + a->index().damage);
    o.label = a->suggested_label();
    o.kind = drive_kind::archive;
    o.read_only = true;
    o.disk = std::move(a);
    return o;
}

}  // namespace

drive_opening open_drive(const drive_setting& setting, const archive_options& archives,
                         std::shared_ptr<partial_copies> partials) {
    struct stat st {};
    // An image is made only where nothing exists, so an existing file is not formatted over.
    // Another error, such as a denied folder on the way, falls through to the next `stat`, which
    // reports it.
    if (setting.new_image && ::stat(setting.folder.c_str(), &st) != 0 && errno == ENOENT) {
        if (std::string why = format_diskette_image(setting.folder, setting.capacity, setting.label); !why.empty()) {
            drive_opening o;
            o.notes.push_back(why);
            return o;
        }
    }
    // Asked again because a newly made image has to fill `st` before its type is tested below.
    if (::stat(setting.folder.c_str(), &st) != 0) {
        drive_opening o;
        o.notes.push_back("cannot open " + setting.folder.string() + ": " + std::strerror(errno));
        return o;
    }
    if (S_ISDIR(st.st_mode)) return folder_drive(setting, std::move(partials));
    if (!S_ISREG(st.st_mode)) {
        drive_opening o;
        o.notes.push_back(setting.folder.string() + " is neither a folder nor a file");
        return o;
    }
    // The readers of files, in turn.
    bool known = false;
    drive_opening o = image(setting, known);
    // A null `disk` with `known` set returns too, carrying the FAT reader's reason.
    if (o.disk || known) return o;
    return archive(setting, archives);
}

}  // namespace host
