#pragma once
// The check made when an image is mapped: every chain reached from the root
// is walked, as fsck.fat does, and a chain that breaks, loops, is shorter
// than its file's size or shares a cluster with another is marked damaged
// in the volume (both of two crossed chains). A damaged file or folder
// gives an error when it is opened, entered, changed or removed; nothing
// is ever written through its chain, so the damage does not spread.
#include <string>

namespace host {

class fat_volume;

// Empty, or why the drive as a whole cannot be used (its root is damaged).
std::string check_volume(fat_volume& v);

}  // namespace host
