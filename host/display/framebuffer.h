#pragma once
// The screen's pixels: one palette index a pixel, row by row. The graphics
// services draw into it; presenters show it.
#include <array>
#include <cstdint>
#include <vector>

namespace host {

struct rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const rgb&) const = default;
};

struct framebuffer {
    int width = 640;
    int height = 480;
    int colours = 16;                  // 16, or 2 for the monochrome modes
    std::vector<std::uint8_t> pixels;  // width * height palette indices
    std::array<rgb, 16> palette{};
    std::uint64_t generation = 0;  // bumped by every change, so presenters redraw only when needed

    std::uint8_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

}  // namespace host
