#pragma once
// The two bitmap fonts of the screen, 8 x 8 and 8 x 16, read from the PSF
// console fonts of Debian's console-setup. Characters are code page 437
// codes; each code is found through the font's Unicode table, so the box
// drawing characters, the bullet of code 7 and the rest look as they did on
// a PC screen.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/machine/code_page_437.h"

namespace host {

struct bitmap_font {
    int width = 8;
    int height = 16;
    // 256 glyphs, `height` rows each, one byte a row, bit 7 leftmost.
    std::vector<std::uint8_t> rows;

    const std::uint8_t* glyph(std::uint8_t code) const { return rows.data() + std::size_t(code) * height; }
};

// Where the fonts, once built, are kept for the next start (kept_fonts.h);
// empty, the default: they are built at every start. Set before the fonts
// are first used.
void keep_fonts_in(const std::filesystem::path& folder);

// The fonts, loaded once per process. Throws std::runtime_error with one
// message naming the missing package when the font files cannot be read.
const bitmap_font& normal_font();  // 8 x 16
const bitmap_font& small_font();   // 8 x 8

}  // namespace host
