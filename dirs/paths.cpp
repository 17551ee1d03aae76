#include "dirs/dirs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"

namespace {
// Copies [from, to) into out, at most `limit` characters, and terminates it.
// The limits are the sizes of the callers' buffers, so a path that comes from
// a configuration file cannot overrun them.
void copy_part(const char* from, const char* to, unsigned limit, char* out) {
    unsigned n = unsigned(to - from);
    if (n > limit) n = limit;
    copy_bytes(n, from, out);
    out[n] = 0;
}

// Appends text to out at *length while the path has room.
void put(const char* text, char* out, unsigned& length) {
    for (; *text && length < path_size - 1; ++text) out[length++] = *text;
    out[length] = 0;
}
}  // namespace

void split_path(const char* path, char* drive, char* folder, char* name, char* extension) {
    const char* colon = find_char(path, ':');
    const char* rest = path;
    if (*colon == ':' && colon > path) {
        *drive = colon[-1];
        rest = colon + 1;
        if (*rest == '\\') ++rest;
    } else {
        *drive = char('A' + dos_get_drive());
    }
    const char* end = rest + text_length(rest);
    const char* slash = nullptr;
    for (const char* p = rest; p < end; ++p)
        if (*p == '\\') slash = p;
    const char* base = slash ? slash + 1 : rest;
    const char* dot = nullptr;
    for (const char* p = base; p < end; ++p)
        if (*p == '.') dot = p;
    copy_part(rest, slash ? slash : rest, 64, folder);
    copy_part(base, dot ? dot : end, 8, name);
    copy_part(dot ? dot + 1 : end, end, 3, extension);
}

// Paths longer than 67 characters are cut there; such a path names nothing
// the disk system would find, and nothing is written past the buffer.
void join_path(char drive, const char* folder, const char* name, const char* extension, char* out) {
    unsigned length = 0;
    const char head[] = {drive, ':', '\\', 0};
    put(head, out, length);
    if (*folder) {
        put(folder, out, length);
        if (*name) put("\\", out, length);
    }
    if (*name) {
        put(name, out, length);
        if (*extension) {
            put(".", out, length);
            put(extension, out, length);
        }
    }
}

std::int16_t enter_path(char drive, const char* folder) {
    if (drive == 0) return 1;
    dos_set_drive(std::uint16_t(drive - 'A'));
    char* scratch = dirs_data().path_scratch;
    unsigned length = 0;
    const char head[] = {drive, ':', '\\', 0};
    put(head, scratch, length);
    put(folder, scratch, length);
    dos_set_dir(far_address_of(scratch));
    return 1;
}
