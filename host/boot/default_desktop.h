#pragma once
// The desktop of a first start: the default KORVANE.INF given a disk icon
// for every mapped drive it has none for, so a drive given with --drive is
// on the desktop from the start (a diskette with the diskette's icon).
#include <string>
#include <vector>

#include "host/disk_system/disk_system.h"

namespace host {

// The configuration text with one disk line (#M) added after its last one
// for each drive of `drives` that no disk line names; placed down the grid's
// first columns after the icons there, four to a column.
std::string with_drive_icons(const std::string& configuration, const std::vector<drive_setting>& drives);

}  // namespace host
