#include "config/config_text.h"

#include "dirs/dirs_storage.h"
#include "platform/dos_calls.h"
#include "platform/window_calls.h"

std::uint16_t open_on_search_path(std::int16_t mode, const char* file_name, std::uint16_t access) {
    // The services rewrite the name in place as a full path of at most 67 characters.
    char* scratch = dirs_data().path_scratch;
    int n = 0;
    while (file_name[n] && n < path_size - 1) {
        scratch[n] = file_name[n];
        ++n;
    }
    scratch[n] = 0;
    if (file_name[n]) return 0;   // longer than any path: cannot be found

    // The search starts in the current folder of the drive the shell started on.
    const std::uint16_t start_drive = config_data().start_drive;
    const std::uint16_t previous = dos_get_drive();
    const bool changed = previous != start_drive;
    if (changed) dos_set_drive(start_drive);

    std::uint16_t handle = 0;
    const far_address name = far_address_of(scratch);
    if (ws_find_on_path(name)) {
        handle = mode == 1 ? dos_open(name, access) : dos_create(name, access);
        if (dos_error_flag()) handle = 0;
    }
    if (changed) dos_set_drive(previous);
    return handle;
}
