#pragma once
// Turns a path typed by a DOS program ("C:\DOCS\A.TXT", "DOCS\A.TXT", "A:",
// "..\X") into a drive and canonical components from that drive's root.
// This is where a path is kept inside its drive: ".." above the root is
// refused, and so is any character DOS does not allow in a name, '/' among
// them, so no component can mean anything to the host but one name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/disk_system/dos_result.h"
#include "host/disk_system/drive.h"

namespace host {

constexpr int drive_count = 16;  // A: to P:

struct dos_location {
    int drive = 0;   // 0 = A:
    dos_path parts;  // from the root; empty for the root itself
};

enum class path_use {
    file,     // the last component names a file (no wildcards)
    folder,   // names a folder; a final '\' is allowed
    pattern,  // the last component is a search pattern (wildcards allowed)
};

// Errors: 15 for a drive letter outside A: to P:, 5 for ".." above the root
// or a bad character in the last component, 3 for a bad folder component or
// an empty one, 2 for wildcards in a file name.
dos_result<dos_location> parse_dos_path(std::string_view text, int current_drive,
                                        const std::array<dos_path, drive_count>& current_folders, path_use use);

// "\DOCS\LETTERS" form of a path from the root ("" for the root), as function
// 47h reports it without the leading '\'.
std::string joined(const dos_path& parts);

}  // namespace host
