#pragma once
// Search paths of the form D:\F1\F2\*.*: a drive, the folders, and the
// pattern "*.*" as the last component. These routines work in place on such
// a path: they put a name where the pattern is, go one folder down or up,
// and undo both. Each takes the size of the buffer it writes (deduced for
// arrays) and leaves the path unchanged, returning 0, when the result would
// not fit; otherwise 1.
#include <cstdint>

// The '\' just before the first '*' (or the last '\' when there is no '*');
// nullptr for a path without any '\'.
char* path_pattern_slash(char* path);

// D:\A\*.* becomes D:\A\NAME\*.* (one level down).
std::int16_t path_enter(char* path, unsigned size, const char* name);
// D:\A\B\*.* becomes D:\A\*.* (one level up); 0 at the root.
std::int16_t path_leave(char* path);
// D:\A\*.* becomes D:\A\NAME.
std::int16_t path_put_name(char* path, unsigned size, const char* name);
// When the last folder is already NAME, D:\A\NAME\*.* becomes D:\A\NAME;
// otherwise the pattern is replaced by NAME.
std::int16_t path_put_folder(char* path, unsigned size, const char* name);
// D:\A\NAME becomes D:\A\*.*.
std::int16_t path_restore_pattern(char* path, unsigned size);
// D:\A\*.* becomes D:\A (the folder itself, as making and removing a folder
// take it), and back.
void path_cut_pattern(char* path);
std::int16_t path_append_pattern(char* path, unsigned size);

// 1 when the search path without its "\*.*" equals path.
std::int16_t path_same_folder(const char* search_path, const char* path);
// The last component of the path in the 11-character field form (field
// holds 13 bytes).
void path_name_field(const char* path, char* field);
// Moves past the next '\' from position, cuts the text at the end of the
// component found there and returns its start.
char* next_path_component(char* position);

template <unsigned N>
std::int16_t path_enter(char (&path)[N], const char* name) {
    return path_enter(path, N, name);
}
template <unsigned N>
std::int16_t path_put_name(char (&path)[N], const char* name) {
    return path_put_name(path, N, name);
}
template <unsigned N>
std::int16_t path_put_folder(char (&path)[N], const char* name) {
    return path_put_folder(path, N, name);
}
template <unsigned N>
std::int16_t path_restore_pattern(char (&path)[N]) {
    return path_restore_pattern(path, N);
}
template <unsigned N>
std::int16_t path_append_pattern(char (&path)[N]) {
    return path_append_pattern(path, N);
}
