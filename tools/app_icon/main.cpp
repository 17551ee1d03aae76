// korvane_app_icon ICON_FILE RECORD SIZE OUTPUT.png
//
// Draws one picture of a compiled icon file as the application icon of the
// host's desktop: a SIZE x SIZE PNG with a transparent background, the
// picture enlarged by the largest whole factor that fits and centred, so
// its pixels stay crisp. Black and white as on the desktop: a mask pixel
// is white, a mask pixel that is also an image pixel black.
//
// The icon file layout is the one the shell reads (docs/icons.md): 16-bit
// words low byte first, 72 records of 34 bytes after a 4-byte header, then
// the bitmaps, each rows of 16-pixel words, bit 15 the leftmost pixel.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int header_bytes = 4, record_bytes = 34, record_count = 72;
constexpr int records_end = header_bytes + record_count * record_bytes;

int fail(const std::string& why) {
    std::fprintf(stderr, "korvane_app_icon: %s\n", why.c_str());
    return 1;
}

unsigned word_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | unsigned(bytes[at + 1]) << 8;
}

struct picture {
    int width = 0, height = 0;
    std::vector<bool> mask, image;  // row by row
};

// The record's two bitmaps, or an empty picture (width 0) with `why` set.
picture read_picture(const std::vector<std::uint8_t>& file, int record, std::string& why) {
    picture p;
    if (file.size() < records_end) {
        why = "the icon file is shorter than its records";
        return p;
    }
    // Record 0 gives the size of every bitmap.
    const int width = int(word_at(file, header_bytes + 22)), height = int(word_at(file, header_bytes + 24));
    if (width <= 0 || width % 16 || height <= 0 || width > 256 || height > 256) {
        why = "the icon file names no usable bitmap size";
        return p;
    }
    const std::size_t at = header_bytes + std::size_t(record) * record_bytes;
    const unsigned mask = word_at(file, at), image = word_at(file, at + 4);
    const std::size_t bitmap_bytes = std::size_t(width) * height / 8;
    auto bits = [&](unsigned number, std::vector<bool>& out) {
        const std::size_t start = records_end + number * bitmap_bytes;
        if (start + bitmap_bytes > file.size()) return false;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t word = start + (std::size_t(y) * width + x) / 16 * 2;
                out.push_back((word_at(file, word) >> (15 - x % 16)) & 1);
            }
        return true;
    };
    if (!bits(mask, p.mask) || !bits(image, p.image)) {
        why = "record " + std::to_string(record) + " points past the end of the icon file";
        return p;
    }
    p.width = width, p.height = height;
    return p;
}

bool write_png(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < size; ++y) png_write_row(png, rgba.data() + std::size_t(y) * size * 4);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: korvane_app_icon ICON_FILE RECORD SIZE OUTPUT.png");
    const int record = std::atoi(argv[2]), size = std::atoi(argv[3]);
    if (record < 0 || record >= record_count) return fail("RECORD must be 0 to 71");
    if (size < 16 || size > 1024) return fail("SIZE must be 16 to 1024");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    std::string why;
    const picture p = read_picture(file, record, why);
    if (p.width == 0) return fail(why);

    const int scale = std::max(1, std::min(size / p.width, size / p.height));
    const int left = (size - p.width * scale) / 2, top = (size - p.height * scale) / 2;
    std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int px = (x - left) / scale, py = (y - top) / scale;
            if (x < left || y < top || px >= p.width || py >= p.height) continue;
            const std::size_t bit = std::size_t(py) * p.width + px;
            if (!p.mask[bit]) continue;
            const std::uint8_t shade = p.image[bit] ? 0 : 255;
            std::uint8_t* out = &rgba[(std::size_t(y) * size + x) * 4];
            out[0] = out[1] = out[2] = shade;
            out[3] = 255;
        }
    if (!write_png(argv[4], size, rgba)) return fail(std::string("cannot write ") + argv[4]);
    return 0;
}
