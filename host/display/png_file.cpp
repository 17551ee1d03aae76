#include "host/display/png_file.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

namespace host {

namespace {
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A chunk: its length, type and data, then the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
    put32(out, std::uint32_t(size));
    const std::size_t checked_from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put32(out, std::uint32_t(crc32_z(0, out.data() + checked_from, out.size() - checked_from)));
}

// The whole file: 8-bit RGB, no interlace; every row unfiltered (filter
// byte 0) in one zlib stream.
std::optional<std::vector<std::uint8_t>> encoded(const rgb_image& image) {
    const std::size_t row = std::size_t(image.width) * 3;
    std::vector<std::uint8_t> rows;
    rows.reserve((row + 1) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const std::uint8_t* from = image.bytes.data() + std::size_t(y) * row;
        rows.insert(rows.end(), from, from + row);
    }
    uLongf packed_size = compressBound(uLong(rows.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, rows.data(), uLong(rows.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;

    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> file(std::begin(signature), std::end(signature));
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(image.width));
    put32(header, std::uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});   // depth, colour type RGB, deflate, filtering, no interlace
    put_chunk(file, "IHDR", header.data(), header.size());
    put_chunk(file, "IDAT", packed.data(), packed_size);
    put_chunk(file, "IEND", nullptr, 0);
    return file;
}
}  // namespace

rgb_image image_of(const framebuffer& frame) {
    rgb_image image;
    image.width = frame.width;
    image.height = frame.height;
    image.bytes.resize(std::size_t(frame.width) * frame.height * 3);
    for (std::size_t i = 0; i < std::size_t(frame.width) * frame.height && i < frame.pixels.size(); ++i) {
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
    if (image.width <= 0 || image.height <= 0 || image.bytes.size() != std::size_t(image.width) * image.height * 3)
        return fail(error, "cannot write " + path.string() + ": the image has no pixels or not all of them");
    auto bytes = encoded(image);
    if (!bytes) return fail(error, "cannot write " + path.string() + ": the pixels could not be compressed");
    {
        file_ptr file(std::fopen(temporary.c_str(), "wb"));
        if (!file) return fail(error, "cannot create " + temporary.string());
        if (std::fwrite(bytes->data(), 1, bytes->size(), file.get()) != bytes->size() || std::fflush(file.get()) != 0) {
            file.reset();
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return fail(error, "cannot write " + temporary.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return fail(error, "cannot rename into " + path.string());
    }
    return true;
}

}  // namespace host
