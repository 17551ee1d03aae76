/*
 * Turns runs of VFAT long-name entries into UTF-8 names and UTF-8 names into such runs, and
 * decides whether a name needs one. While a folder is read, a reader gathers pieces until the
 * short entry arrives, whose checksum must match the one the pieces carry. The way back converts
 * to UTF-16, refuses what a long name cannot hold and cuts the rest into pieces of 13, stored last
 * piece first.
 */
#include "host/disk_system/fat/long_names.h"

#include <cstring>

#include "host/disk_system/fat/directory_entry.h"
#include "host/disk_system/fat/little_endian.h"

namespace host {

namespace {

// Where the 13 characters of a piece sit in its entry.
constexpr std::size_t char_at[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
constexpr std::uint8_t last_piece = 0x40;

void append_utf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18), out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
}

// Gives nothing for malformed UTF-8, so a name is never stored in part. A character above FFFFh
// takes two units, which is what the 255 limit in long_name_entries counts.
std::optional<std::vector<std::uint16_t>> utf16_of(const std::string& s) {
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // The last byte of the sequence must lie inside the string: a three-byte character needs i
        // + 2 below the size. The added 1 lets a single byte at the very end pass.
        if (more < 0 || i + std::size_t(more) >= s.size() + (more ? 0 : 1)) return std::nullopt;
        // The mask keeps the lead byte's own bits: 1Fh, 0Fh or 07h for one, two or three bytes to
        // follow.
        std::uint32_t c = more ? b & (0x3F >> more) : b;
        for (int k = 1; k <= more; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((n & 0xC0) != 0x80) return std::nullopt;
            c = c << 6 | (n & 0x3F);
        }
        i += std::size_t(more) + 1;
        if (c >= 0xD800 && c < 0xE000) return std::nullopt;
        if (c >= 0x10000) {
            // U+1F600 becomes F600h here and is stored as D83Dh, DE00h.
            c -= 0x10000;
            out.push_back(std::uint16_t(0xD800 | c >> 10));
            out.push_back(std::uint16_t(0xDC00 | (c & 0x3FF)));
        } else {
            out.push_back(std::uint16_t(c));
        }
    }
    return out;
}

// The first test also keeps 0 away from strchr, which would find the string's terminator. Units
// from 80h up are looked up as 'a', which is not in the list, so they pass.
bool allowed_in_long_name(std::uint16_t c) { return c >= 0x20 && !std::strchr("\\/:*?\"<>|", c < 0x80 ? c : 'a'); }

bool is_lower_of(const std::string& host, const std::string& dos) {
    if (host.size() != dos.size() || host.empty()) return false;
    bool lower = false;
    for (std::size_t i = 0; i < host.size(); ++i) {
        char h = host[i], d = dos[i];
        if (h == d && !(h >= 'a' && h <= 'z')) continue;
        if (d >= 'A' && d <= 'Z' && h == char(d - 'A' + 'a')) {
            lower = true;
            continue;
        }
        return false;
    }
    return lower;
}

}  // namespace

std::uint8_t short_name_checksum(const std::uint8_t* n) {
    std::uint8_t sum = 0;
    // Each step rotates the sum right by one bit and adds the next byte, keeping the low 8 bits,
    // so the order of the bytes counts as well as their values.
    for (int i = 0; i < 11; ++i) sum = std::uint8_t(((sum & 1) << 7) + (sum >> 1) + n[i]);
    return sum;
}

void long_name_reader::add(const std::uint8_t* e) {
    int sequence = e[0] & 0x3F;
    // The marked piece comes first on disk and starts a new run, discarding any unfinished one. A
    // name of three pieces arrives as 43h, 02h, 01h, and expected_ goes 2, 1, 0.
    if (e[0] & last_piece) {
        pieces_.clear();
        expected_ = sequence;
        checksum_ = e[13];
    } else if (sequence != expected_ || e[13] != checksum_ || pieces_.empty()) {
        drop();
        return;
    }
    // Pieces are numbered from 1; a marked 0 would otherwise set expected_ to -1.
    if (sequence == 0) {
        drop();
        return;
    }
    std::array<std::uint16_t, 13> piece{};
    for (int i = 0; i < 13; ++i) piece[std::size_t(i)] = read16(e + char_at[i]);
    pieces_.push_back(piece);
    expected_ = sequence - 1;
}

// The run is used up whether or not it fits, so its pieces cannot be joined to a later short
// entry.
std::optional<std::string> long_name_reader::take(const std::uint8_t* short_name) {
    bool whole = !pieces_.empty() && expected_ == 0 && checksum_ == short_name_checksum(short_name);
    std::vector<std::array<std::uint16_t, 13>> pieces = std::move(pieces_);
    drop();
    if (!whole) return std::nullopt;
    std::vector<std::uint16_t> units;
    bool ended = false;
    // Pieces were gathered last first, so they are read backwards. A 0 ends the name; a name that
    // fills its last piece has none and ends with the pieces.
    for (auto it = pieces.rbegin(); it != pieces.rend() && !ended; ++it)
        for (std::uint16_t c : *it) {
            if (c == 0) {
                ended = true;
                break;
            }
            units.push_back(c);
        }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = '_';
        append_utf8(out, c);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::vector<std::array<std::uint8_t, 32>>> long_name_entries(const std::string& name,
                                                                           const std::uint8_t* short_name) {
    auto units = utf16_of(name);
    if (!units || units->empty() || units->size() > 255) return std::nullopt;
    for (std::uint16_t c : *units)
        if (!allowed_in_long_name(c)) return std::nullopt;
    if (name.back() == ' ' || name.back() == '.') return std::nullopt;
    // Rounds up: 13 units take one entry, 14 take two.
    std::size_t count = (units->size() + 12) / 13;
    std::uint8_t sum = short_name_checksum(short_name);
    std::vector<std::array<std::uint8_t, 32>> entries(count);
    for (std::size_t piece = 0; piece < count; ++piece) {
        // The first piece goes to the end of the array, next to the short entry that will follow
        // it in the folder.
        std::array<std::uint8_t, 32>& e = entries[count - 1 - piece];
        e.fill(0);
        e[0] = std::uint8_t(piece + 1) | (piece + 1 == count ? last_piece : 0);
        e[11] = long_name_attributes;
        e[13] = sum;
        for (std::size_t i = 0; i < 13; ++i) {
            std::size_t at = piece * 13 + i;
            // One 0 ends the name and FFFFh fills the rest: five units are followed by one 0 and
            // seven FFFFh. Exactly 13 units leave no place for either.
            std::uint16_t c = at < units->size() ? (*units)[at] : at == units->size() ? 0x0000 : 0xFFFF;
            write16(&e[char_at[i]], c);
        }
    }
    return entries;
}

// Compares base and extension apart, since each has its own case bit: "README.txt" beside
// "README.TXT" needs only lower_extension.
name_form form_of(const std::string& host_name, const std::string& dos_name) {
    name_form f;
    if (host_name.empty() || host_name == dos_name) return f;
    std::size_t dot = dos_name.find('.');
    std::string base = dos_name.substr(0, dot), ext = dot == std::string::npos ? "" : dos_name.substr(dot + 1);
    std::size_t host_dot = host_name.find('.');
    std::string host_base = host_name.substr(0, host_dot);
    std::string host_ext = host_dot == std::string::npos ? "" : host_name.substr(host_dot + 1);
    bool base_same = host_base == base, ext_same = host_ext == ext;
    bool base_lower = is_lower_of(host_base, base), ext_lower = is_lower_of(host_ext, ext);
    if ((host_dot == std::string::npos) == (dot == std::string::npos) && (base_same || base_lower) &&
        (ext_same || ext_lower)) {
        f.case_bits =
            std::uint8_t((base_lower ? name_case::lower_base : 0) | (ext_lower ? name_case::lower_extension : 0));
        return f;
    }
    f.needs_long_name = true;
    return f;
}

}  // namespace host
