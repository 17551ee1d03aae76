#include "platform/text.h"

#include <cstring>

char* copy_text(const char* source, char* destination) {
    while ((*destination++ = *source++) != 0) {}
    return destination;
}

char* append_text(const char* source, char* destination) {
    return copy_text(source, destination + text_length(destination));
}

unsigned text_length(const char* text) {
    unsigned n = 0;
    while (text[n]) ++n;
    return n;
}

std::int16_t texts_equal(const char* a, const char* b) { return text_compare(a, b) == 0; }

std::int16_t text_compare(const char* a, const char* b) {
    auto* x = reinterpret_cast<const unsigned char*>(a);
    auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return std::int16_t(*x - *y);
}

const char* find_char(const char* text, char c) {
    while (*text && *text != c) ++text;
    return text;
}

char* find_char(char* text, char c) { return const_cast<char*>(find_char(const_cast<const char*>(text), c)); }

void copy_bytes(unsigned count, const void* source, void* destination) { std::memmove(destination, source, count); }

void fill_bytes(unsigned count, std::uint8_t value, void* destination) { std::memset(destination, value, count); }

// The base name is cut at 8 and the extension at 3 characters, so the field
// never outgrows its 11 characters whatever name it is given.
void name_to_field(const char* name, char* field) {
    const char* dot = find_char(name, '.');
    unsigned base = unsigned(dot - name);
    if (base > 8) base = 8;
    copy_bytes(base, name, field);
    char* out = field + base;
    if (*dot == '.') {
        while (out < field + 8) *out++ = ' ';
        for (const char* e = dot + 1; *e && out < field + 11; ++e) *out++ = *e;
    }
    *out = 0;
}

void field_to_name(const char* field, char* name) {
    unsigned i = 0;
    for (; i < 8 && field[i]; ++i)
        if (field[i] != ' ') *name++ = field[i];
    if (i == 8 && field[8]) {
        *name++ = '.';
        name = copy_text(field + 8, name) - 1;
    }
    *name = 0;
}

namespace {
// Characters DOS allows in a name besides letters and digits.
bool is_dos_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != 0 && *find_char("!#$%&'()-@^_`{}~", c) != 0;
}

// Name characters from `from` up to `end`, then nothing but blanks; at
// least `least` of them. -> their count, or -1 when the part breaks the rule.
int name_part(const char* from, const char* end, int least) {
    const char* p = from;
    while (p < end && is_dos_name_char(*p)) ++p;
    int count = int(p - from);
    while (p < end && *p == ' ') ++p;
    return p == end && count >= least ? count : -1;
}
}  // namespace

std::int16_t field_holds_dos_name(const char* field) {
    const char* end = field + text_length(field);
    const char* base_end = end - field > 8 ? field + 8 : end;
    if (name_part(field, base_end, 1) < 0) return 0;
    // The extension follows the base's padding directly: a blank before or
    // inside it would be part of the name field_to_name builds.
    return name_part(base_end, end, 0) == end - base_end;
}

namespace {
bool pattern_end(const char* p) { return *p == 0 || *p == ','; }

// One pattern of a list against a name, as the shell has always matched
// them: a leading "*" stands for the whole base name, "?" and "*" never
// cross the name's ".".
bool pattern_matches(const char* p, const char* n) {
    if (p[0] == '*') {
        // A lone "*" is taken to match every name; "*.*" does by rule.
        if (pattern_end(p + 1)) return true;
        if (p[2] == '*') return true;
        p += 2;
        const char* dot = find_char(n, '.');
        n = *dot ? dot + 1 : dot;
    }
    while (*n && !pattern_end(p)) {
        if (*p == '?') {
            if (*n != '.') ++n;
            ++p;
        } else if (*p == '*') {
            if (*n == '.')
                ++p;
            else
                ++n;
        } else {
            if (*p != *n) return false;
            ++p;
            ++n;
        }
    }
    while (*p == '*' || *p == '?' || *p == '.') ++p;
    return pattern_end(p) && *n == 0;
}
}  // namespace

std::int16_t wildcard_match(const char* pattern_list, const char* name) {
    if (*pattern_list == 0) return 0;
    for (const char* p = pattern_list;;) {
        if (pattern_matches(p, name)) return 1;
        p = find_char(p, ',');
        if (*p == 0) return 0;
        ++p;
    }
}
