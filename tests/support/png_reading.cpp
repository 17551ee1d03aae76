/*
 * Decodes a PNG file into a caller's image with libpng's simplified interface: the header gives
 * the size, then the pixels are converted into a buffer of that size.
 */
#include "tests/support/png_reading.h"

#include <png.h>

namespace host {

bool read_png(const std::filesystem::path& path, rgb_image& image, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path.c_str()))
        return fail("cannot read " + path.string() + ": " + reader.message);
    reader.format = PNG_FORMAT_RGB;
    image.width = int(reader.width);
    image.height = int(reader.height);
    image.bytes.assign(PNG_IMAGE_SIZE(reader), 0);
    // A row stride of 0 means rows packed without padding, as the buffer was sized.
    if (!png_image_finish_read(&reader, nullptr, image.bytes.data(), 0, nullptr)) {
        std::string why = reader.message;
        png_image_free(&reader);
        return fail("cannot decode " + path.string() + ": " + why);
    }
    return true;
}

}  // namespace host
