#pragma once
// Frames as PNG files (libpng): 8-bit RGB, the palette resolved.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/display/framebuffer.h"

namespace host {

struct rgb_image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 3, red green blue

    host::rgb pixel(int x, int y) const {
        const std::uint8_t* p = &bytes[(std::size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

rgb_image image_of(const framebuffer& frame);

// Written to a temporary file beside `path`, then renamed into place.
bool write_png(const rgb_image& image, const std::filesystem::path& path, std::string* error = nullptr);
// An image wider or taller than `largest_png_side` is refused before its
// pixels are allocated: no frame (640 x 480 at a scale of 8) or window
// screenshot comes near it.
inline constexpr std::uint32_t largest_png_side = 8192;
bool read_png(const std::filesystem::path& path, rgb_image& image, std::string* error = nullptr);

}  // namespace host
