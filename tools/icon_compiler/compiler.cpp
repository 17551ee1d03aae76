/*
 * Turns icon source text into the bytes of an icon image file, and wraps such bytes in C++ source.
 * compile hands one parser to parse, which fills it with settings, records and names and gathers
 * faults, reading on after a fault where the next line can still be understood. Bytes are laid out
 * only when no fault was found: a 4-byte header, 72 record slots, the bitmaps, the name texts and
 * last the table of name positions. The header is filled in at the end, because it holds the
 * position of that table.
 */
#include "tools/icon_compiler/compiler.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>

#include "tools/common/embedded_bytes.h"

namespace icn {
namespace {

using bitmap = std::vector<std::uint8_t>;

// One icon as read. mask and image both hold width / 8 * height bytes, top row first. The letter_
// fields count only when letter is true, and line is kept for faults that can be found only after
// the whole source is read.
struct record_source {
    int line = 0;
    int letter_x = 0, letter_y = 0, letter_colour = 0;
    bool letter = false;
    bitmap mask, image;
};

// What one run of parse gathers. A width of 0 means that no size was read yet, which works because
// an accepted width is at least 16. An empty slot in records or names means not defined; repeats
// and gaps are found by that.
struct parser {
    std::string file;
    std::vector<diagnostic> errors;
    int width = 0, height = 0, base = 0, icon_x = 0, icon_y = 0, label_x = 0;
    std::array<std::optional<record_source>, record_count> records;
    std::array<std::optional<std::string>, name_count> names;

    void fault(int line, std::string message) { errors.push_back({file, line, std::move(message)}); }
};

// Splits at blanks and tabs. The words are views into `s`, so they live only as long as the text
// behind it.
std::vector<std::string_view> words_of(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // With blanks at the end of the text no word follows them, and start equals i; the test
        // keeps an empty word out of the list.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Reads a decimal number or one with a 0x prefix: "0x1F" gives 31. Nothing comes back for a word
// that is no number or does not fit an int.
std::optional<int> number_of(std::string_view w) {
    int value = 0, radix = 10;
    if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
        w.remove_prefix(2);
        radix = 16;
    }
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value, radix);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "12a"
    // would otherwise pass as 12.
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return value;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Text after the first `skip` words of a line.
std::string_view rest_after(std::string_view line, int skip) {
    std::size_t i = 0;
    for (int n = 0; n < skip; ++n) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    // A line with fewer than `skip` words leaves i at its end, and the result is empty.
    return trimmed(line.substr(i));
}

// Stores the low 16 bits of value, low byte first: 0x1234 becomes 34 12. The two bytes must
// already exist in `out`.
void put16(std::vector<std::uint8_t>& out, std::size_t at, int value) {
    out[at] = std::uint8_t(value & 0xFF);
    out[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

// Reads the lines of a source into the parser; the pictures of icons
// included.
void parse(parser& p, std::string_view source) {
    std::vector<std::string_view> lines;
    // The test is <=, so a source that ends with a newline yields one more, empty line, which is
    // skipped later. An empty source yields one empty line.
    for (std::size_t start = 0; start <= source.size();) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }

    // Shared by the commands that take one number. A refused value leaves the field as it was; a
    // repeated command replaces the earlier value.
    auto setting = [&](int n, const std::vector<std::string_view>& w, int& into, int low, int high) {
        std::optional<int> v = w.size() == 2 ? number_of(w[1]) : std::nullopt;
        if (!v || *v < low || *v > high)
            p.fault(
                n, std::string(w[0]) + " needs one number from " + std::to_string(low) + " to " + std::to_string(high));
        else
            into = *v;
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int n = int(i) + 1;
        std::string_view line = trimmed(lines[i]);
        if (line.empty() || line[0] == ';') continue;
        std::vector<std::string_view> w = words_of(line);
        std::string_view key = w[0];
        if (key == "size") {
            // Both numbers are read only when exactly two follow, so a missing or extra word ends
            // in the same fault as a bad number.
            std::optional<int> a = w.size() == 3 ? number_of(w[1]) : std::nullopt;
            std::optional<int> b = w.size() == 3 ? number_of(w[2]) : std::nullopt;
            if (!a || !b || *a < 16 || *a > 128 || *a % 16 || *b < 1 || *b > 128)
                p.fault(n, "size needs a width (a multiple of 16, up to 128) and a height (1 to 128)");
            else if (p.width && (p.width != *a || p.height != *b))
                p.fault(n, "size is given twice with different values");
            else
                p.width = *a, p.height = *b;
        } else if (key == "base") {
            setting(n, w, p.base, 0, 0x7FFF);
        } else if (key == "icon_x") {
            setting(n, w, p.icon_x, 0, 255);
        } else if (key == "icon_y") {
            setting(n, w, p.icon_y, 0, 255);
        } else if (key == "label_x") {
            setting(n, w, p.label_x, 0, 255);
        } else if (key == "name") {
            // -1 stands for a missing or unreadable number: both are refused below.
            const int k = w.size() >= 2 ? number_of(w[1]).value_or(-1) : -1;
            std::string_view text = rest_after(line, 2);
            if (k < 0 || k >= name_count) {
                p.fault(n, "name needs a pair number from 0 to 31 and a text");
                continue;
            }
            const std::size_t pair = std::size_t(k);
            // The test works whether char is signed or not: a byte above 0x7F is either negative
            // or too large, and is refused both ways.
            bool printable = true;
            for (char c : text) printable = printable && c >= 0x20 && c < 0x7F;
            if (!printable)
                p.fault(n, "a name holds printable characters only");
            else if (p.names[pair])
                p.fault(n, "pair " + std::to_string(pair) + " is named twice");
            else
                p.names[pair] = std::string(text);
        } else if (key == "icon") {
            std::optional<int> k = w.size() >= 2 ? number_of(w[1]) : std::nullopt;
            if (!k || *k < 0 || *k >= record_count) {
                p.fault(n, "icon needs a record number from 0 to 71");
                return;  // the picture that follows cannot be told from commands
            }
            if (!p.width) {
                p.fault(n, "size must come before the first icon");
                return;
            }
            record_source r;
            r.line = n;
            // A second definition is reported, yet its picture is still read below, so that its
            // rows are not taken for commands.
            const bool twice = p.records[std::size_t(*k)].has_value();
            if (twice) p.fault(n, "icon " + std::to_string(*k) + " is defined twice");
            std::size_t j = i + 1;
            // The line after the icon may be a letter line; at the end of the source an empty word
            // list stands in for it.
            std::vector<std::string_view> lw = j < lines.size() ? words_of(lines[j]) : std::vector<std::string_view>{};
            if (!lw.empty() && lw[0] == "letter") {
                std::optional<int> x = lw.size() >= 3 ? number_of(lw[1]) : std::nullopt;
                std::optional<int> y = lw.size() >= 3 ? number_of(lw[2]) : std::nullopt;
                // Without a fourth word the colour is 1. Too many words are caught by the size
                // test that follows.
                std::optional<int> c = lw.size() == 4 ? number_of(lw[3]) : std::optional<int>(1);
                if (!x || !y || !c || lw.size() > 4)
                    p.fault(int(j) + 1, "letter needs x, y and optionally a colour");
                else if (*x < 0 || *y < 0 || *x + letter_cell > p.width || *y + letter_cell > p.height)
                    p.fault(int(j) + 1, "the letter's 8 x 8 cell must lie inside the image");
                else if (*c < 0 || *c > 15)
                    p.fault(int(j) + 1, "a letter colour is 0 to 15");
                else
                    r.letter = true, r.letter_x = *x, r.letter_y = *y, r.letter_colour = *c;
                // A faulty letter line is passed over as well, so the picture starts on the right
                // line.
                ++j;
            }
            // The width is a multiple of 16, so a row fills whole 16-bit words: 32 pixels take 4
            // bytes.
            const std::size_t row_bytes = std::size_t(p.width / 8);
            r.mask.assign(row_bytes * std::size_t(p.height), 0);
            r.image.assign(row_bytes * std::size_t(p.height), 0);
            for (int row = 0; row < p.height; ++row, ++j) {
                if (j >= lines.size()) {
                    p.fault(int(lines.size()), "icon " + std::to_string(*k) + " ends after " + std::to_string(row) +
                                                   " of " + std::to_string(p.height) + " rows");
                    return;
                }
                std::string_view pic = trimmed(lines[j]);
                if (int(pic.size()) != p.width) {
                    p.fault(int(j) + 1, "a picture row has " + std::to_string(p.width) + " pixels, this one " +
                                            std::to_string(pic.size()));
                    // The row still counts as one of the icon's rows, which keeps the rows after
                    // it in step.
                    continue;
                }
                for (int x = 0; x < p.width; ++x) {
                    const char c = pic[std::size_t(x)];
                    if (c != '.' && c != '-' && c != '#') {
                        p.fault(int(j) + 1, std::string("'") + c + "' is not a pixel ('.', '-' or '#')");
                        break;
                    }
                    // Standard format: 16-pixel words stored low byte first, bit 15 leftmost.
                    const std::size_t word = std::size_t(row) * row_bytes + std::size_t(x / 16) * 2;
                    // Pixel 0 is bit 15: second byte of its word, value 0x80. Pixel 20 lies in the
                    // word at byte 2 of the row as bit 11: byte 3, value 0x08.
                    const int bit = 15 - x % 16;
                    const std::size_t at = word + (bit >= 8 ? 1 : 0);
                    const std::uint8_t value = std::uint8_t(1u << (bit % 8));
                    // A '#' sets both bitmaps and a '-' the mask alone, so the image never has a
                    // bit outside the mask.
                    if (c != '.') r.mask[at] |= value;
                    if (c == '#') r.image[at] |= value;
                }
            }
            if (r.letter) {
                // The drive letter is drawn over the image: its cell must be white inside the icon.
                for (int y = r.letter_y; y < r.letter_y + letter_cell; ++y)
                    for (int x = r.letter_x; x < r.letter_x + letter_cell; ++x) {
                        const std::size_t word = std::size_t(y) * row_bytes + std::size_t(x / 16) * 2;
                        const int bit = 15 - x % 16;
                        const std::size_t at = word + (bit >= 8 ? 1 : 0);
                        const std::uint8_t value = std::uint8_t(1u << (bit % 8));
                        // White means that the mask bit is set and the image bit clear. The bit is
                        // found as in the loop that stored it; the two must change together.
                        if (!(r.mask[at] & value) || (r.image[at] & value)) {
                            p.fault(r.line + 1, "the letter's cell must be white ('-') in the picture");
                            // Ends the outer loop as well, so one cell gives one fault however
                            // many pixels are wrong.
                            y = r.letter_y + letter_cell;
                            break;
                        }
                    }
            }
            // The first definition of a record stays.
            if (!twice) p.records[std::size_t(*k)] = std::move(r);
            // j is the line after the last picture row; the loop's ++i brings i there.
            i = j - 1;
        } else if (key == "letter") {
            // The icon branch consumes a letter line in its proper place, so one that gets here
            // stands elsewhere.
            p.fault(n, "letter belongs on the line right after its icon");
        } else {
            p.fault(n, "unknown command '" + std::string(key) + "'");
        }
    }
}

}  // namespace

// Either errors or bytes are filled in the result, not both.
compile_result compile(std::string_view source, const std::string& file_name) {
    parser p;
    p.file = file_name;
    parse(p, source);
    compile_result result;

    // Stops at the first undefined record. With 0, 1 and 3 defined, count is 2 and record 3 is
    // reported as following a gap.
    int count = 0;
    while (count < record_count && p.records[std::size_t(count)]) ++count;
    // Gaps are looked for only in a source free of other faults: parse may have stopped early, and
    // icons it did not reach would look missing.
    if (p.errors.empty()) {
        if (count == 0) p.fault(1, "icon 0 is missing: it sets the size of every icon");
        for (int k = count; k < record_count; ++k)
            if (p.records[std::size_t(k)])
                p.fault(p.records[std::size_t(k)]->line,
                        "icon " + std::to_string(k) + " follows a gap: icon " + std::to_string(count) + " is missing");
    }
    if (!p.errors.empty()) {
        result.errors = std::move(p.errors);
        return result;
    }

    // Bitmaps: masks and images numbered in record order, identical ones shared.
    std::vector<bitmap> bitmaps;
    // Masks and images have separate maps but one numbering, so a mask and an image with the same
    // pixels are still stored as two bitmaps.
    std::map<bitmap, int> masks, images;
    // Gives the number of a bitmap, adding it to the list when it is new to its map. Two records
    // with equal masks and different images give mask 0, image 1, then mask 0, image 2.
    auto number = [&](std::map<bitmap, int>& seen, const bitmap& b) {
        auto found = seen.find(b);
        if (found != seen.end()) return found->second;
        const int k = int(bitmaps.size());
        bitmaps.push_back(b);
        seen.emplace(b, k);
        return k;
    };
    // All slots are zero at first, so record bytes that are not written below, and whole slots
    // after the end mark, stay zero.
    std::vector<std::uint8_t> out(records_end, 0);
    for (int k = 0; k < record_count; ++k) {
        const std::size_t at = std::size_t(header_bytes + k * record_bytes);
        // The end mark takes the slot after the last record. With all 72 defined, k never equals
        // count and there is no mark.
        if (k == count) {
            put16(out, at, 0xFFFF);
            put16(out, at + 2, 0xFFFF);
            continue;
        }
        if (k > count) continue;
        const record_source& r = *p.records[std::size_t(k)];
        put16(out, at + 0, number(masks, r.mask));
        put16(out, at + 4, number(images, r.image));
        // The colour goes into the high byte: colour 1 is stored as 0x0100.
        put16(out, at + 12, r.letter ? r.letter_colour << 8 : 0);
        // The source gives the letter's place within the image, the file its place within the
        // icon: icon_x 32 and letter x 20 give 52.
        put16(out, at + 14, r.letter ? p.icon_x + r.letter_x : 0);
        put16(out, at + 16, r.letter ? p.icon_y + r.letter_y : 0);
        put16(out, at + 18, p.icon_x);
        put16(out, at + 20, p.icon_y);
        put16(out, at + 22, p.width);
        put16(out, at + 24, p.height);
        put16(out, at + 26, p.label_x);
        put16(out, at + 28, p.height);
    }
    // Appended in numbering order and all of one size, so a bitmap's number also fixes its place
    // after records_end.
    for (const bitmap& b : bitmaps) out.insert(out.end(), b.begin(), b.end());

    // Name texts, then the table of their positions; unnamed pairs share one empty text.
    std::array<int, name_count> positions{};
    // -1 until the first pair without a text adds the shared zero byte.
    int empty_at = -1;
    for (int k = 0; k < name_count; ++k) {
        const std::optional<std::string>& name = p.names[std::size_t(k)];
        if (!name || name->empty()) {
            if (empty_at < 0) {
                empty_at = int(out.size());
                out.push_back(0);
            }
            positions[std::size_t(k)] = empty_at;
            continue;
        }
        positions[std::size_t(k)] = int(out.size());
        out.insert(out.end(), name->begin(), name->end());
        out.push_back(0);
    }
    const std::size_t table = out.size();
    out.resize(table + 2 * name_count);
    // Every position written lies at or before the table, so checking the table's start covers
    // them all.
    if (p.base + int(table) > 0xFFFF) {
        p.fault(1, "the file is too large for 16-bit positions");
        result.errors = std::move(p.errors);
        return result;
    }
    // Positions in the file are offsets from its start plus base.
    for (int k = 0; k < name_count; ++k) put16(out, table + 2 * std::size_t(k), p.base + positions[std::size_t(k)]);
    put16(out, 0, p.base + int(table));
    put16(out, 2, p.base);
    result.bytes = std::move(out);
    return result;
}

// The header path must name the file that declares the function, since the generated source
// includes it.
std::string embed_as_cpp(const std::vector<std::uint8_t>& bytes, const std::string& function) {
    return tools::embedded_bytes_cpp(
        bytes, {"icon compiler", "resources/icons", "tools/icon_compiler/built_icon_files.h", function});
}

}  // namespace icn
