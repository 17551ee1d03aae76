#pragma once
// The two screen fonts kept between starts. Building them means
// decompressing and reading four console fonts; the result, 6 KB of glyph
// rows, is kept in one small file of the user's cache folder together with
// the identity of the console fonts it came from (inode, size, modification
// and change time of each). A start whose console fonts are unchanged reads
// that file instead; any change to them, or a damaged file, has the fonts
// built afresh and kept again.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/graphics_services/fonts.h"

namespace host {

struct screen_fonts {
    bitmap_font normal, small;  // 8 x 16 and 8 x 8
};

// The identity of the files `sources`; nothing when one cannot be looked at.
std::optional<std::string> identity_of(const std::vector<std::filesystem::path>& sources);

// The fonts kept in `file` for exactly `identity`; nothing when the file is
// missing, damaged or kept for other console fonts.
std::optional<screen_fonts> read_kept_fonts(const std::filesystem::path& file, const std::string& identity);

// Writes `fonts` with `identity` to `file` (its folder made when missing),
// through a temporary file renamed into place; false when it cannot.
bool keep_fonts(const std::filesystem::path& file, const std::string& identity, const screen_fonts& fonts);

}  // namespace host
