#pragma once
// Which kind of drive a mapping is, picked from what its path is on the
// host: a folder is a host-folder drive; a regular file is offered to each
// reader of files in turn, a FAT disk image first, then an archive or disc
// image, and the first that knows it maps it.
#include <memory>
#include <string>
#include <vector>

#include "host/disk_system/archive_source.h"
#include "host/disk_system/disk_system.h"
#include "host/disk_system/drive.h"

namespace host {

class partial_copies;

enum class drive_kind { host_folder, disk_image, archive };

struct drive_opening {
    std::unique_ptr<drive> disk;  // null when the path cannot be mapped
    drive_kind kind = drive_kind::host_folder;
    bool diskette = false;   // the setting's (a folder's), or a diskette image's
    bool read_only = false;  // nothing on it may be changed
    std::string label;       // a label the drive suggests (an archive's name)
    // Why there is no drive, or what of it was left out: one line each.
    std::vector<std::string> notes;
};

// A host folder drive names and notes its copies written aside with `partials`.
drive_opening open_drive(const drive_setting& setting, const archive_options& archives,
                         std::shared_ptr<partial_copies> partials = {});

}  // namespace host
