// New folder: asks for a name and makes the folder in the folder a window
// shows.
#include "dirs/dirs_storage.h"
#include "fileops/file_operations.h"
#include "fileops/info_dialogs.h"
#include "fileops/info_storage.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/window_life.h"
#include "windows/windows_storage.h"

namespace {

constexpr int new_folder_tree = 12;
constexpr std::int16_t name_field = 2, create_button = 3;
// A window whose path has more backslashes than this (after its drive's
// own) is as deep as a new folder may go: A:\1\2\3\4\5\6\7\*.* still takes
// one.
constexpr int deepest_backslashes = 8;
constexpr std::uint16_t access_denied = 5;  // the name is taken or cannot be made
namespace alerts {
constexpr std::int16_t name_taken = 27, too_deep = 31, not_a_dos_name = 36;
}

int backslashes_after_first_character(const char* path) {
    int n = 0;
    for (const char* c = path + (*path ? 1 : 0); *c; ++c)
        if (*c == '\\') ++n;
    return n;
}

}  // namespace

std::int16_t new_folder(desk_window* window) {
    if (!window || !window->folder) return 1;
    char* path = target_work_path();
    copy_text(window->folder->path, path);
    if (backslashes_after_first_character(path) > deepest_backslashes) {
        show_alert(1, alerts::too_deep, nullptr);
        return 0;
    }
    far_address tree = resource_trees()[new_folder_tree];
    info_storage& s = info_data();
    field_set_text(tree, name_field, "");
    bool again;
    do {
        again = false;
        dialog_open(tree);
        ws_dialog_run(tree, name_field);
        if (choice_of_two(tree, create_button, create_button + 1) != 1) break;
        field_get_text(tree, name_field, s.new_field);
        field_to_name(s.new_field, s.new_name);
        if (!s.new_name[0]) break;
        if (!field_holds_dos_name(s.new_field)) {
            // Made under the name field_to_name would give, the folder would
            // not be the one the user typed: ask again, with the text kept
            // to mend.
            show_alert(1, alerts::not_a_dos_name, nullptr);
            again = true;
            continue;
        }
        path_put_name(path, work_path_size, s.new_name);
        if (text_length(path) + text_length("\\*.*") >= unsigned(path_size)) {
            // A window could not list the folder: its search path would not
            // fit a window's path.
            show_alert(1, alerts::too_deep, nullptr);
            break;
        }
        dos_make_dir(far_address_of(path));
        if (dos_error_flag() && dos_registers().ax == access_denied) {
            // Button 2 asks again with an empty name, button 1 gives up.
            again = show_alert(2, alerts::name_taken, nullptr) == 2;
            field_set_text(tree, name_field, "");
            path_restore_pattern(path, work_path_size);
        } else if (check_disk_error()) {
            refresh_path_windows(window);
        }
    } while (again);
    dialog_close(tree);
    return 1;
}
