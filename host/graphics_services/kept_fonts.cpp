/*
 * Turns the two built fonts into one flat byte string and back, so that a later start can take the
 * glyph rows from disk. The identity string ties the two directions together: it is stored in the
 * file when writing and compared byte for byte when reading. Reader and writer share the magic,
 * the two size constants and the 32-bit helpers, so a change of layout has to be made in both.
 * Failures come back as an empty optional or false, and the caller can go on with freshly built
 * fonts.
 */
#include "host/graphics_services/kept_fonts.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

namespace host {
namespace {

constexpr std::string_view magic = "KORVFONTS1\n";
constexpr std::size_t normal_size = 256 * 16, small_size = 256 * 8;

// Least significant byte first whatever the machine's own order: 0x1234 is stored as 34 12 00 00.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char(v >> shift));
}

std::uint32_t get32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    // The cast keeps a char above 0x7F from being sign-extended over the bytes already gathered.
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(in[at + std::size_t(i)]);
    return v;
}

std::uint32_t checksum(const std::string& bytes, std::size_t length) {
    return std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), length));
}

// The file: magic, identity length and identity, the rows of the normal
// font, of the small font, and the CRC-32 of all that comes before it.
std::string file_bytes(const std::string& identity, const screen_fonts& fonts) {
    std::string out(magic);
    put32(out, std::uint32_t(identity.size()));
    out += identity;
    out.append(fonts.normal.rows.begin(), fonts.normal.rows.end());
    out.append(fonts.small.rows.begin(), fonts.small.rows.end());
    put32(out, checksum(out, out.size()));
    return out;
}

}  // namespace

std::optional<std::string> identity_of(const std::vector<std::filesystem::path>& sources) {
    std::string identity;
    for (const auto& source : sources) {
        struct stat s {};
        // One unreadable source voids the whole identity, so a partial one never matches a kept
        // file.
        if (::stat(source.c_str(), &s) != 0) return std::nullopt;
        identity += source.string() + ' ' + std::to_string(s.st_ino) + ' ' + std::to_string(s.st_size) + ' ' +
                    std::to_string(s.st_mtim.tv_sec) + '.' + std::to_string(s.st_mtim.tv_nsec) + ' ' +
                    std::to_string(s.st_ctim.tv_sec) + '.' + std::to_string(s.st_ctim.tv_nsec) + '\n';
    }
    return identity;
}

std::optional<screen_fonts> read_kept_fonts(const std::filesystem::path& file, const std::string& identity) {
    // The identity's length fixes the exact file size: 11 + 4 + 4096 + 2048 + 4 = 6163 bytes
    // besides the identity itself.
    const std::size_t size = magic.size() + 4 + identity.size() + normal_size + small_size + 4;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size + 1, '\0');  // one more, to see a longer file
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A file that did not open also ends here, with a count of 0. Past this point the fixed
    // offsets below are in range.
    if (std::size_t(in.gcount()) != size) return std::nullopt;
    bytes.resize(size);
    if (bytes.compare(0, magic.size(), magic) != 0 || get32(bytes, magic.size()) != identity.size() ||
        bytes.compare(magic.size() + 4, identity.size(), identity) != 0 ||
        get32(bytes, size - 4) != checksum(bytes, size - 4))
        return std::nullopt;
    screen_fonts fonts;
    const char* rows = bytes.data() + magic.size() + 4 + identity.size();
    fonts.normal.height = 16;
    fonts.normal.rows.assign(rows, rows + normal_size);
    fonts.small.height = 8;
    fonts.small.rows.assign(rows + normal_size, rows + normal_size + small_size);
    return fonts;
}

bool keep_fonts(const std::filesystem::path& file, const std::string& identity, const screen_fonts& fonts) {
    // Rows of another size would make a file that read_kept_fonts rejects by its length.
    if (fonts.normal.rows.size() != normal_size || fonts.small.rows.size() != small_size) return false;
    std::error_code ec;
    // The error is not looked at here: without the folder the stream below fails to open, and the
    // flush test reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // A name of this process's own: two starts at once each write their own.
    std::filesystem::path temporary = file;
    temporary += ".partial-" + std::to_string(::getpid());
    const std::string bytes = file_bytes(identity, fonts);
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The inner block has closed the stream by now, so the complete file takes the name.
    std::filesystem::rename(temporary, file, ec);
    if (!ec) return true;
    std::filesystem::remove(temporary, ec);
    return false;
}

}  // namespace host
