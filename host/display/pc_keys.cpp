/*
 * Turns a key name or a character, together with the held shift bits, into the 16-bit code a PC
 * BIOS reports. Named keys carry a finished code for each shift state. A character key is found by
 * its place in a layout row, which gives the scan code, and its low byte is then worked out from
 * the shift state. Function keys are computed from their number. Nothing here keeps state, and a
 * key that is not found gives an empty result.
 */
#include "host/display/pc_keys.h"

#include <array>
#include <cctype>
#include <string>

namespace host::pc_keys {

namespace {

struct named {
    std::string_view name;
    std::uint16_t plain, shifted, control, alternate;
};

// Codes of the enhanced keyboard BIOS (int 16h function 10h family).
constexpr std::array<named, 15> named_keys{{
    {"Escape", 0x011B, 0x011B, 0x011B, 0x0100},
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Delete", 0x5300, 0x5300, 0x9300, 0xA300},
    {"Insert", 0x5200, 0x5200, 0x9200, 0xA200},
    {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},
    {"Down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},
    {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"PageUp", 0x4900, 0x4900, 0x8400, 0x9900},
    {"PageDown", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
}};

// The US layout: each key's character without and with shift, and its scan code.
struct row {
    // Both strings must have the same length and order, since one index serves both and is also
    // added to `first_scan`: 'e' is at index 2 of the second row, so its scan code is 0x10 + 2 =
    // 0x12.
    std::string_view plain, shifted;
    std::uint8_t first_scan;
};
// A new row starts where the scan codes stop being consecutive: the backquote ends its row at
// 0x29, and 0x2A is the left shift key, so the backslash at 0x2B needs a row of its own.
constexpr std::array<row, 5> rows{{
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\", "|", 0x2B},
    {"zxcvbnm,./", "ZXCVBNM<>?", 0x2C},
}};

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::uint16_t pick(std::uint16_t plain, std::uint16_t shifted, std::uint16_t control, std::uint16_t alternate,
                   std::uint16_t shift) {
    if (shift & shift_bits::alternate) return alternate;
    if (shift & shift_bits::control) return control;
    if (shift & shift_bits::any_shift) return shifted;
    return plain;
}

struct located {
    std::uint8_t scan;
    char plain, shifted;
};

// Gives back both characters of the key, so the caller can tell which one was asked for: 'a' and
// 'A' both yield scan 0x1E with the pair 'a', 'A'. Space is in no row and is answered first.
std::optional<located> locate(char c) {
    if (c == ' ') return located{0x39, ' ', ' '};
    for (auto& r : rows) {
        if (auto at = r.plain.find(c); at != std::string_view::npos)
            return located{std::uint8_t(r.first_scan + at), r.plain[at], r.shifted[at]};
        if (auto at = r.shifted.find(c); at != std::string_view::npos)
            return located{std::uint8_t(r.first_scan + at), r.plain[at], r.shifted[at]};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint16_t> named_key(std::string_view name, std::uint16_t shift) {
    for (auto& k : named_keys)
        if (same_name(k.name, name)) return pick(k.plain, k.shifted, k.control, k.alternate, shift);
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        std::string digits(name.substr(1));
        // Must come before std::stoi, which throws on text without digits.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 2) return std::nullopt;
        int n = std::stoi(digits);
        if (n < 1 || n > 10) return std::nullopt;
        // Each shift state has a run of ten consecutive scan codes, and the character byte stays
        // 0: F3 alone is 0x3B + 2, giving 0x3D00, and with control 0x5E + 2, giving 0x6000.
        auto scan = [&](int first) { return std::uint16_t((first + n - 1) << 8); };
        return pick(scan(0x3B), scan(0x54), scan(0x5E), scan(0x68), shift);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> character_key(char c, std::uint16_t shift) {
    auto key = locate(c);
    if (!key) return std::nullopt;
    std::uint16_t scan = std::uint16_t(key->scan << 8);
    if (shift & shift_bits::alternate) return scan;
    // A capital or upper symbol counts as shifted even with no shift bit held, so 'A' with `shift`
    // 0 gives 0x1E41.
    bool shifted = (shift & shift_bits::any_shift) || c == key->shifted;
    char typed = shifted ? key->shifted : key->plain;
    if (shift & shift_bits::control) {
        // Control gives the ASCII control code of letters and of [ \ ] and -.
        unsigned char upper = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(key->plain)));
        // Works from the key's plain character, so a held shift changes nothing: 'c' becomes 'C'
        // (0x43), its low five bits are 0x03, and the result is 0x2E03.
        if (upper >= '@' && upper <= '_') return std::uint16_t(scan | (upper & 0x1F));
        if (key->plain == '-') return std::uint16_t(scan | 0x1F);
        return std::uint16_t(scan | static_cast<unsigned char>(typed));
    }
    return std::uint16_t(scan | static_cast<unsigned char>(typed));
}

bool needs_shift(char c) {
    auto key = locate(c);
    // Space has the same character in both states, so without its own test it would seem to need
    // shift.
    return key && c != ' ' && c == key->shifted;
}

}  // namespace host::pc_keys
