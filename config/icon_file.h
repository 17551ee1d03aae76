#pragma once
// The icon image file: 72 icon records, one-plane bitmaps for their masks
// and images, and the names of 32 icon pairs. Loading turns bitmap numbers
// into addresses and converts the bitmaps to the screen's format, keeping
// two record tables: icon_table, whose masks stay in the standard format for
// pixel-exact hit tests, and icon_templates, all in device format, which are
// copied into the icons on the screen.
//
// Record 0 gives every bitmap's size. A file is refused (icon_load gives 0)
// when it is shorter than its header announces, when a record names a
// bitmap above 143 or beyond the data, when a record's image is larger than
// record 0's, when a pair's name lies outside the data or is not ended, or
// when memory for it cannot be had; nothing past the data read is ever
// touched. A bitmap named both as a mask and as an image is converted once,
// as a mask, and its image users take the device-format copy.
#include <cstdint>

// Finds the file for the screen (free string 6 above 300 lines, else 8)
// along the search path and loads it. 1 on success, 0 when it cannot be
// opened or is refused.
std::int16_t icon_load();
// Converts raster image `index` of the resource file to device format in place.
void convert_resource_image(std::int16_t index);
// The name of icon pair n (0 to 31); an empty text for any other n.
const char* icon_pair_name(std::int16_t n);
// Whether n names a loaded record; an icon number outside them is shown as record 0.
bool icon_number_valid(std::int16_t n);
