/*
 * Turns palette frames into RGB images and moves such images to and from PNG files. Writing goes
 * through a temporary file beside the target, while reading checks the size in the header before
 * it allocates pixels. Failures come back as false with a reason, if the caller asked for one.
 */
#include "host/display/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace host {

namespace {
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Returns false so that a caller can set the reason and leave in one statement.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

rgb_image image_of(const framebuffer& frame) {
    rgb_image image;
    image.width = frame.width;
    image.height = frame.height;
    // New bytes start at zero, so pixels missing from a short frame come out black.
    image.bytes.resize(std::size_t(frame.width) * frame.height * 3);
    for (std::size_t i = 0; i < std::size_t(frame.width) * frame.height && i < frame.pixels.size(); ++i) {
        // The mask keeps the index within the 16 palette entries: 17 becomes 1.
        const rgb& c = frame.palette[frame.pixels[i] & 15];
        image.bytes[i * 3] = c.r;
        image.bytes[i * 3 + 1] = c.g;
        image.bytes[i * 3 + 2] = c.b;
    }
    return image;
}

bool write_png(const rgb_image& image, const std::filesystem::path& path, std::string* error) {
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        // The inner block closes the file before the rename below.
        file_ptr file(std::fopen(temporary.c_str(), "wb"));
        if (!file) return fail(error, "cannot create " + temporary.string());
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            return fail(error, "libpng could not start");
        }
        // libpng reports errors by longjmp; nothing with a destructor lives
        // between here and the end of the block.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            return fail(error, "cannot write " + temporary.string());
        }
        png_init_io(png, file.get());
        png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y)
            png_write_row(png, image.bytes.data() + std::size_t(y) * image.width * 3);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        // Buffered bytes may reach the disk only now, and the closer ignores the result of fclose,
        // so a full disk has to be noticed here.
        if (std::fflush(file.get()) != 0) return fail(error, "cannot write " + temporary.string());
    }
    std::error_code ec;
    // Both names are in one folder, so an existing file is replaced in one step and stays whole
    // until then.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return fail(error, "cannot rename into " + path.string());
    }
    return true;
}

// On false, the image may already have its new size without valid pixels, so callers use it only
// on true.
bool read_png(const std::filesystem::path& path, rgb_image& image, std::string* error) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path.c_str()))
        return fail(error, "cannot read " + path.string() + ": " + reader.message);
    // The header alone says how much to allocate: a file of a hundred bytes
    // may claim 100 000 x 100 000 pixels, 30 GB of them.
    if (reader.width > largest_png_side || reader.height > largest_png_side) {
        // Frees what the header read allocated, as the finishing call is not reached on this path.
        png_image_free(&reader);
        return fail(error, "cannot read " + path.string() + ": " + std::to_string(reader.width) + " x " +
                               std::to_string(reader.height) + " pixels is larger than any frame");
    }
    reader.format = PNG_FORMAT_RGB;
    image.width = int(reader.width);
    image.height = int(reader.height);
    // The size macro works from the format set above: 800 x 600 in RGB needs 1440000 bytes.
    image.bytes.assign(PNG_IMAGE_SIZE(reader), 0);
    // A row stride of 0 means rows packed without gaps, the layout write_png expects.
    if (!png_image_finish_read(&reader, nullptr, image.bytes.data(), 0, nullptr)) {
        std::string why = reader.message;
        png_image_free(&reader);
        return fail(error, "cannot decode " + path.string() + ": " + why);
    }
    return true;
}

}  // namespace host
