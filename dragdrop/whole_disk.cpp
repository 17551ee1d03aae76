/*
 * Runs a drop of a whole disk as one operation on the entries of its root. The icon's drive letter
 * selects the root, its listing becomes the items of one request, and the copy and delete code
 * carries that out.
 */
#include "dirs/dirs.h"
#include "dragdrop/drop_actions.h"
#include "dragdrop/selection.h"
#include "fileops/file_operations.h"
#include "frame/frame.h"
#include "windows/screen_tree.h"

// Returns -1 for a partial listing; without a list or entries it returns 0. In these cases `done`
// stays as the caller passed it.
std::int16_t root_operation(char drive, std::uint16_t attributes, desk_window* window, app_entry* entry,
                            dir_entry* target_entry, std::int16_t target_object, file_operation_result& done) {
    folder_list* list = folder_list_get(drive, "", "*", "*", attributes);
    if (!list) return 0;
    read_folder(list);
    std::int16_t result = 0;
    if (folder_list_is_partial(list)) {
        result = -1;
    } else if (list->entries) {
        // Every entry of the root is an item.
        file_operation_request request;
        request_from_folder(request, list);
        for (const dir_entry* e = list->entries; e; e = e->next) add_operation_item(request, e);
        // With no window the target icon decides: a disk copies, the trash deletes, anything else
        // runs nothing.
        done = window ? copy_to_folder(request, window->folder->path, entry, target_entry)
                      : operation_for_icon(request, entry, drive_of_target(target_object));
        result = done.ran;
    }
    folder_list_release(list);
    return result;
}

std::int16_t disk_root_operation(char letter, desk_window* window, app_entry* entry, dir_entry* target_entry,
                                 std::int16_t target_object, file_operation_result& done) {
    if (letter < 'A' || letter > 'P') return 0;  // an icon without a drive
    // The root as letter:\*.*, folders too; hidden and system files are not
    // listed, so they are neither copied nor erased.
    std::int16_t result = root_operation(letter, folder_attribute, window, entry, target_entry, target_object, done);
    // The -1 stops here: after the alert, callers see 0, as for an operation that did not run.
    if (result < 0) {
        const std::uint16_t arguments[1] = {drive_text_argument(letter)};
        show_alert(1, drop_alerts::disk_root_too_large, arguments);
        result = 0;
    }
    return result;
}

std::int16_t whole_disk_operation(std::int16_t icon, desk_window* window, app_entry* entry, dir_entry* target_entry,
                                  std::int16_t target_object, file_operation_result& done) {
    const char letter = char(icon_of_object()[icon].letter & 0xFF);
    const std::int16_t result = disk_root_operation(letter, window, entry, target_entry, target_object, done);
    // The desktop's selection is cleared whether or not the operation ran.
    deselect_all(0);
    return result;
}
