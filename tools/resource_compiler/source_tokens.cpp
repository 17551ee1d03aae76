/*
 * Turns one source line into tokens, and the text of a token into a whole number or a coordinate.
 * tokenize walks the line once with a single index, and each pass of its main loop skips a blank,
 * stops at a comment or adds one token. It reports its own faults, while the number parsers only
 * return nothing and leave the message to the caller. Both parsers must use up the whole string,
 * so trailing characters make a number invalid.
 */
#include "tools/resource_compiler/source_tokens.h"

#include <cctype>

namespace rsc {

namespace rf = host::resource_format;

std::optional<int> parse_int(const std::string& s) {
    if (s.empty()) return std::nullopt;
    std::size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    long v = 0;
    // Needs at least one digit after the prefix; a bare "0x" goes to the decimal branch and is
    // refused at the x.
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        for (i += 2; i < s.size(); ++i) {
            const char c = s[i];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0 || v > 0xFFFFFFF) return std::nullopt;
            v = v * 16 + d;
        }
    } else {
        for (; i < s.size(); ++i) {
            // The limit is tested before the next digit is added, which keeps the result within an
            // int: 1000000009 is the largest value taken, 1000000010 is refused.
            if (s[i] < '0' || s[i] > '9' || v > 100000000) return std::nullopt;
            v = v * 10 + (s[i] - '0');
        }
    }
    return int(negative ? -v : v);
}

// The leading minus covers cells and fraction but not the pixels, which have their own sign:
// "-1.5+4p" gives -12 eighths and +4 pixels, "2.25-1p" gives 18 and -1.
std::optional<rf::coordinate> parse_coordinate(const std::string& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    const std::size_t digits = i;
    int cells = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        cells = cells * 10 + (s[i] - '0');
        // Stops int overflow in the loop and keeps the eighths, at most 8007 with a fraction,
        // within 16 bits.
        if (cells > 1000) return std::nullopt;
        ++i;
    }
    if (i == digits) return std::nullopt;
    int eighths = cells * 8;
    if (i < s.size() && s[i] == '.') {
        ++i;
        // The fraction must be a whole number of eighths: .5, .25, .125, ...
        long numerator = 0, denominator = 1;
        const std::size_t frac = i;
        // Takes up to four digits; a fifth stays unread and fails the checks further down. For
        // .125, 125 * 8 / 1000 gives 1 eighth; .3 leaves a remainder of 4 and is refused.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - frac < 4) {
            numerator = numerator * 10 + (s[i] - '0');
            denominator *= 10;
            ++i;
        }
        if (i == frac || (numerator * 8) % denominator != 0) return std::nullopt;
        eighths += int(numerator * 8 / denominator);
    }
    if (negative) eighths = -eighths;
    int pixels = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const bool minus = s[i] == '-';
        ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            pixels = pixels * 10 + (s[i] - '0');
            if (pixels > 1000) return std::nullopt;
            ++i;
        }
        if (i == start || i >= s.size() || s[i] != 'p') return std::nullopt;
        ++i;
        if (minus) pixels = -pixels;
    }
    if (i != s.size()) return std::nullopt;
    return rf::coordinate{std::int16_t(eighths), std::int16_t(pixels)};
}

std::optional<line_tokens> tokenize(std::string_view text, int line, fault_list& faults) {
    line_tokens out;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        // Only the indent refuses tabs, because nesting is measured in spaces; between words a tab
        // separates like a space.
        if (text[i] == '\t') {
            faults.add(line, "indent with spaces, not tabs");
            return std::nullopt;
        }
        ++i;
    }
    out.indent = int(i);
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Seen only where a token would start, so a '#' inside a word or a quoted image row is
        // kept.
        if (c == '#') break;  // a comment runs to the end of the line
        token t;
        // A word, possibly key=value, where value may be quoted.
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '"' && text[i] != '=' &&
               text[i] != '\r')
            ++i;
        std::string word(text.substr(start, i - start));
        if (i < text.size() && text[i] == '=') {
            if (word.empty()) {
                faults.add(line, "'=' without a name before it");
                return std::nullopt;
            }
            t.key = word;
            ++i;
            word.clear();
        } else if (!word.empty()) {
            t.value = word;
            out.tokens.push_back(t);
            continue;
        }
        if (i < text.size() && text[i] == '"') {
            ++i;
            std::string value;
            bool closed = false;
            while (i < text.size()) {
                char ch = text[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                if (ch == '\\') {
                    // A backslash at the very end leaves closed false, so the missing quote is
                    // reported.
                    if (i >= text.size()) break;
                    char e = text[i++];
                    if (e == '"' || e == '\\') {
                        // Exactly two hex digits are taken: \x414 gives 'A' followed by a plain
                        // '4'.
                        value += e;
                    } else if (e == 'x' && i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])) &&
                               std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
                        value += char(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
                        i += 2;
                    } else {
                        faults.add(line, std::string("unknown escape \\") + e + " (use \\\", \\\\ or \\xHH)");
                        return std::nullopt;
                    }
                    continue;
                }
                value += ch;
            }
            if (!closed) {
                faults.add(line, "text without its closing quote");
                return std::nullopt;
            }
            if (value.find('\0') != std::string::npos) {
                faults.add(line, "a text cannot hold \\x00");
                return std::nullopt;
            }
            t.value = value;
            t.quoted = true;
        } else {
            // Reached only after key=, and only blanks end the value, so a=b=c gives key a with
            // value b=c. A blank right after '=' leaves the value empty and is refused, whereas
            // key="" passes.
            start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
            t.value = std::string(text.substr(start, i - start));
            if (!t.key.empty() && t.value.empty()) {
                faults.add(line, t.key + "= needs a value");
                return std::nullopt;
            }
        }
        out.tokens.push_back(t);
    }
    // A blank or comment line comes back with no tokens, which is distinct from the empty optional
    // of a malformed one.
    return out;
}

}  // namespace rsc
