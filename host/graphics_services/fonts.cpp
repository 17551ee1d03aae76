#include "host/graphics_services/fonts.h"

#include <zlib.h>

#include "host/graphics_services/kept_fonts.h"

#include <algorithm>
#include <bitset>
#include <optional>
#include <stdexcept>

namespace host {
namespace {

constexpr const char* font_dir = "/usr/share/consolefonts/";

// Characters some fonts draw under a neighbouring code point.
char32_t alternative(char32_t c) {
    switch (c) {
        case 0x25BA:
            return 0x25B6;  // right-pointing pointer -> triangle
        case 0x25C4:
            return 0x25C0;  // left-pointing pointer -> triangle
        case 0x2302:
            return 0x25B3;  // house -> white up triangle
        default:
            return 0;
    }
}

// The characters the screen fonts are built from: those of code page 437,
// their alternatives and the question mark, all in the Basic Multilingual
// Plane. A font of a few thousand mappings indexes only these.
class characters_used {
public:
    characters_used() {
        for (char32_t c : cp437_unicode()) {
            mark(c);
            mark(alternative(c));
        }
        mark(U'?');
    }
    bool operator()(char32_t c) const { return c < plane && used_[c]; }

private:
    static constexpr char32_t plane = 0x10000;
    void mark(char32_t c) {
        if (c && c < plane) used_.set(c);
    }
    std::bitset<plane> used_;
};

bool used(char32_t c) {
    static const characters_used set;
    return set(c);
}

// A PSF font as read: glyph rows and the first glyph of every character used.
struct psf_font {
    int width = 8, height = 0, bytes_per_row = 1, bytes_per_glyph = 0;
    std::vector<std::uint8_t> glyphs;
    // (character, glyph), the first glyph of each character, by character.
    std::vector<std::pair<char32_t, int>> by_char;

    // The glyph table read in order: `add` keeps every mapping of a
    // character used, `index` keeps the first for each, as the table means
    // it. Glyphs are added in rising order, so the first is the lowest.
    void add(char32_t c, int glyph) {
        if (used(c)) by_char.emplace_back(c, glyph);
    }
    void index() {
        std::sort(by_char.begin(), by_char.end());
        by_char.erase(std::unique(by_char.begin(), by_char.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                      by_char.end());
    }
    const std::uint8_t* glyph_of(char32_t c) const {
        auto it = std::lower_bound(by_char.begin(), by_char.end(), c, [](auto& e, char32_t v) { return e.first < v; });
        if (it == by_char.end() || it->first != c) return nullptr;
        return glyphs.data() + std::size_t(it->second) * std::size_t(bytes_per_glyph);
    }
};

std::optional<std::vector<std::uint8_t>> read_gzip(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[16384];
    int n;
    while ((n = gzread(f, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
    bool ok = n == 0;
    gzclose(f);
    if (!ok) return std::nullopt;
    return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | std::uint32_t(d[at + 3]) << 24;
}

// Decodes one UTF-8 character at `at`, advancing it; 0xFFFD on a bad byte.
char32_t next_utf8(const std::vector<std::uint8_t>& d, std::size_t& at, std::size_t end) {
    std::uint8_t b = d[at++];
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = more == 3 ? b & 7 : more == 2 ? b & 15 : more == 1 ? b & 31 : b;
    for (; more > 0 && at < end; --more) c = c << 6 | (d[at++] & 0x3F);
    return more ? 0xFFFD : c;
}

std::optional<psf_font> parse_psf(const std::vector<std::uint8_t>& d) {
    psf_font f;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        // Version 1: 256 or 512 glyphs of 8 pixels wide; table of 16-bit codes.
        int count = (d[2] & 1) ? 512 : 256;
        f.height = d[3];
        f.bytes_per_glyph = f.height;
        std::size_t table = 4 + std::size_t(count) * f.height;
        if (f.height == 0 || d.size() < table) return std::nullopt;
        f.glyphs.assign(d.begin() + 4, d.begin() + table);
        if (!(d[2] & 2)) return std::nullopt;
        f.by_char.reserve(std::size_t(count) * 2);
        int glyph = 0;
        bool in_sequence = false;
        for (std::size_t at = table; at + 1 < d.size() && glyph < count; at += 2) {
            char32_t c = d[at] | d[at + 1] << 8;
            if (c == 0xFFFF) {
                ++glyph;
                in_sequence = false;
            } else if (c == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence) {
                f.add(c, glyph);
            }
        }
        f.index();
        return f;
    }
    if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        // Version 2: any width; table of UTF-8 strings.
        std::uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
        f.bytes_per_glyph = int(le32(d, 20));
        f.height = int(le32(d, 24));
        f.width = int(le32(d, 28));
        f.bytes_per_row = (f.width + 7) / 8;
        std::size_t table = header + std::size_t(count) * f.bytes_per_glyph;
        if (f.height == 0 || d.size() < table || !(flags & 1)) return std::nullopt;
        f.glyphs.assign(d.begin() + header, d.begin() + table);
        f.by_char.reserve(std::size_t(std::min<std::uint32_t>(count, 1024)) * 2);
        std::uint32_t glyph = 0;
        bool in_sequence = false;
        for (std::size_t at = table; at < d.size() && glyph < count;) {
            if (d[at] == 0xFF) {
                ++glyph;
                in_sequence = false;
                ++at;
            } else if (d[at] == 0xFE) {
                in_sequence = true;
                ++at;
            } else {
                char32_t c = next_utf8(d, at, d.size());
                if (!in_sequence) f.add(c, int(glyph));
            }
        }
        f.index();
        return f;
    }
    return std::nullopt;
}

psf_font load_psf(const std::string& name) {
    std::string path = std::string(font_dir) + name;
    auto data = read_gzip(path);
    std::optional<psf_font> font;
    if (data) font = parse_psf(*data);
    if (!font || font->width != 8)
        throw std::runtime_error(
            "cannot read the console font " + path +
            "; install Debian's console-setup-linux package (apt-get install console-setup-linux)");
    return std::move(*font);
}

// The glyph of `c` in the first font that has it (or its alternative).
const std::uint8_t* find_glyph(const std::vector<const psf_font*>& fonts, char32_t c) {
    for (char32_t want : {c, alternative(c)}) {
        if (!want) continue;
        for (const psf_font* f : fonts)
            if (const std::uint8_t* g = f->glyph_of(want)) return g;
    }
    return nullptr;
}

// A code page 437 font of `height` rows from the given fonts in order of
// preference; `taller` (a font of twice the height) supplies glyphs none of
// them has, two rows merged into one.
bitmap_font build(int height, const std::vector<const psf_font*>& fonts, const bitmap_font* taller) {
    bitmap_font out;
    out.height = height;
    out.rows.assign(256 * std::size_t(height), 0);
    const auto& unicode = cp437_unicode();
    for (int code = 1; code < 256; ++code) {
        std::uint8_t* dst = out.rows.data() + std::size_t(code) * height;
        if (const std::uint8_t* g = find_glyph(fonts, unicode[code])) {
            std::copy(g, g + height, dst);
        } else if (taller) {
            const std::uint8_t* t = taller->glyph(std::uint8_t(code));
            for (int r = 0; r < height; ++r) dst[r] = t[2 * r] | t[2 * r + 1];
        } else if (const std::uint8_t* q = find_glyph(fonts, U'?')) {
            std::copy(q, q + height, dst);
        }
    }
    return out;
}

std::filesystem::path& kept_fonts_folder() {
    static std::filesystem::path folder;
    return folder;
}

// The console fonts the screen fonts are built from: 8 x 16 and 8 x 8, each
// size in order of preference. The FullGreek fonts draw the double-line box
// characters as true double lines; the Uni2 fonts add the few Latin letters
// they lack.
constexpr const char* console_fonts[] = {"FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz", "FullGreek-VGA8.psf.gz",
                                         "Uni2-VGA8.psf.gz"};

screen_fonts built_fonts() {
    psf_font n1 = load_psf(console_fonts[0]), n2 = load_psf(console_fonts[1]);
    psf_font s1 = load_psf(console_fonts[2]), s2 = load_psf(console_fonts[3]);
    screen_fonts s;
    s.normal = build(16, {&n1, &n2}, nullptr);
    s.small = build(8, {&s1, &s2}, &s.normal);
    return s;
}

const screen_fonts& fonts() {
    static const screen_fonts set = [] {
        const std::filesystem::path& folder = kept_fonts_folder();
        if (folder.empty()) return built_fonts();
        std::vector<std::filesystem::path> sources;
        for (const char* name : console_fonts) sources.push_back(std::filesystem::path(font_dir) / name);
        const std::filesystem::path file = folder / "screen-fonts";
        const std::optional<std::string> identity = identity_of(sources);
        if (identity)
            if (auto kept = read_kept_fonts(file, *identity)) return std::move(*kept);
        screen_fonts s = built_fonts();                // throws when a console font cannot be read
        if (identity) keep_fonts(file, *identity, s);  // if it cannot be kept, the next start builds them again
        return s;
    }();
    return set;
}

}  // namespace

void keep_fonts_in(const std::filesystem::path& folder) { kept_fonts_folder() = folder; }

const bitmap_font& normal_font() { return fonts().normal; }
const bitmap_font& small_font() { return fonts().small; }

}  // namespace host
