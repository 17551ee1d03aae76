/*
 * Edits search paths in place by finding the '\' before the pattern and rewriting what follows it.
 * Lengths are checked before the first write, so a result that does not fit leaves the path as it
 * was. Nothing is remembered between calls: each one finds its place again from the text alone, so
 * a name put in place of the pattern has to be taken out again before the next step down or up.
 */
#include "fileops/search_paths.h"

#include "fileops/fileops_storage.h"
#include "platform/text.h"

namespace {

constexpr char pattern[] = "*.*";

bool same_bytes(const char* a, const char* b, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

char* last_slash(char* path) {
    char* found = nullptr;
    for (char* p = path; *p; ++p)
        if (*p == '\\') found = p;
    return found;
}

// The '\' before `slash`, or nullptr.
char* slash_before(char* path, char* slash) {
    // The step back comes before the test, so `slash` itself is never the one found.
    for (char* p = slash; p > path;)
        if (*--p == '\\') return p;
    return nullptr;
}

// Writes text after `slash` when path keeps room for it and `tail`.
std::int16_t put_after(char* path, unsigned size, char* slash, const char* text, const char* tail) {
    if (!slash) return 0;
    const unsigned kept = unsigned(slash + 1 - path);
    // The >= keeps a byte for the final 0: entering B from D:\A\*.* keeps 5, adds 1 and 4, and so
    // needs a size of 11.
    if (kept + text_length(text) + text_length(tail) >= size) return 0;
    append_text(tail, copy_text(text, slash + 1) - 1);
    return 1;
}

}  // namespace

char* path_pattern_slash(char* path) {
    char* star = find_char(path, '*');
    if (*star != '*') return last_slash(path);
    for (char* p = star; p > path;)
        if (*--p == '\\') return p;
    return nullptr;
}

std::int16_t path_enter(char* path, unsigned size, const char* name) {
    return put_after(path, size, path_pattern_slash(path), name, "\\*.*");
}

std::int16_t path_leave(char* path) {
    char* slash = path_pattern_slash(path);
    char* parent = slash ? slash_before(path, slash) : nullptr;
    // D:\*.* has a single '\', so the root ends here unchanged.
    if (!parent) return 0;
    copy_text(pattern, parent + 1);
    return 1;
}

std::int16_t path_put_name(char* path, unsigned size, const char* name) {
    return put_after(path, size, path_pattern_slash(path), name, "");
}

std::int16_t path_put_folder(char* path, unsigned size, const char* name) {
    char* slash = path_pattern_slash(path);
    char* parent = slash ? slash_before(path, slash) : nullptr;
    if (parent) {
        const unsigned length = unsigned(slash - parent - 1);
        // Comparing lengths first keeps AB from matching ABC. After a match, path_restore_pattern
        // gives the parent's pattern, one level above where the path began.
        if (length == text_length(name) && same_bytes(parent + 1, name, length)) {
            *slash = 0;
            return 1;
        }
    }
    return path_put_name(path, size, name);
}

std::int16_t path_restore_pattern(char* path, unsigned size) {
    return put_after(path, size, last_slash(path), pattern, "");
}

void path_cut_pattern(char* path) {
    char* slash = path_pattern_slash(path);
    if (!slash) return;
    // The root keeps its '\': D:\ rather than D:, which would name the
    // drive's current folder.
    if (slash > path && slash[-1] == ':')
        slash[1] = 0;
    else
        *slash = 0;
}

std::int16_t path_append_pattern(char* path, unsigned size) {
    const unsigned length = text_length(path);
    const bool has_slash = length > 0 && path[length - 1] == '\\';
    const char* tail = has_slash ? pattern : "\\*.*";
    if (length + text_length(tail) >= size) return 0;
    append_text(tail, path);
    return 1;
}

std::int16_t path_same_folder(const char* search_path, const char* path) {
    const unsigned length = text_length(search_path);
    constexpr unsigned tail = 4;  // "\*.*"
    if (length < tail || text_compare(search_path + length - tail, "\\*.*") != 0) return 0;
    return text_length(path) == length - tail && same_bytes(search_path, path, length - tail) ? 1 : 0;
}

void path_name_field(const char* path, char* field) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\') name = p + 1;
    char cut[name_text_size];
    unsigned n = 0;
    for (; name[n] && n < name_text_size - 1; ++n) cut[n] = name[n];
    cut[n] = 0;
    name_to_field(cut, field);
}

// The 0 written at the end replaces the '\' there: D:\A\B from its start gives A and hides B. The
// caller has to put that '\' back before asking for the next component, or it gets an empty one.
char* next_path_component(char* position) {
    while (*position && *position != '\\') ++position;
    if (*position == '\\') ++position;
    char* end = position;
    while (*end && *end != '\\') ++end;
    *end = 0;
    return position;
}
