#include "config/config_text.h"

#include "dirs/dirs_storage.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

// The drive the shell started on is current while `work` runs with the
// file's full path (found along the search path) in path_scratch. false
// when the file is not found.
template <typename Work>
bool on_search_path(const char* file_name, Work work) {
    // The services rewrite the name in place as a full path of at most 67 characters.
    char* scratch = dirs_data().path_scratch;
    int n = 0;
    while (file_name[n] && n < path_size - 1) {
        scratch[n] = file_name[n];
        ++n;
    }
    scratch[n] = 0;
    if (file_name[n]) return false;  // longer than any path: cannot be found

    // The search starts in the current folder of the drive the shell started on.
    const std::uint16_t start_drive = config_data().start_drive;
    const std::uint16_t previous = dos_get_drive();
    const bool changed = previous != start_drive;
    if (changed) dos_set_drive(start_drive);
    const bool found = ws_find_on_path(far_address_of(scratch)) != 0;
    if (found) work(far_address_of(scratch));
    if (changed) dos_set_drive(previous);
    return found;
}

}  // namespace

std::uint16_t open_on_search_path(std::int16_t mode, const char* file_name, std::uint16_t access) {
    std::uint16_t handle = 0;
    on_search_path(file_name, [&](far_address name) {
        handle = mode == 1 ? dos_open(name, access) : dos_create(name, access);
        if (dos_error_flag()) handle = 0;
    });
    return handle;
}

std::int16_t replace_on_search_path(const char* file_name, const char* bytes, std::uint16_t length) {
    std::int16_t replaced = 0;
    on_search_path(file_name, [&](far_address name) {
        // Beside it: the same path with the extension $$$.
        const char* path = dirs_data().path_scratch;
        char* beside = config_data().file_beside;
        int n = 0, dot = -1;
        for (; path[n] && n < slot_path_size - 1; ++n) {
            beside[n] = path[n];
            if (path[n] == '.') dot = n;
            if (path[n] == '\\') dot = -1;
        }
        if (dot < 0 || dot + 4 >= slot_path_size) return;
        copy_text("$$$", beside + dot + 1);
        const far_address temporary = far_address_of(beside);
        const std::uint16_t handle = dos_create(temporary, 0);
        if (dos_error_flag()) return;
        const std::uint16_t written = dos_write(handle, length, far_address_of(bytes));
        const bool whole = !dos_error_flag() && written == length;
        if (dos_close(handle) && whole) {
            dos_replace_file(temporary, name);
            if (!dos_error_flag()) {
                replaced = 1;
                return;
            }
        }
        dos_delete(temporary);
    });
    return replaced;
}
