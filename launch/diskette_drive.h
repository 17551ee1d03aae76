#pragma once
// Whether a drive may be formatted: the disk system's own word on it (its
// medium is removable), never the icon a user gave it.
#include <cstdint>

// 1 when the drive (a letter A to P) is there and is a diskette.
std::int16_t drive_is_diskette(char letter);
