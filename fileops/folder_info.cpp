// Folder information: the folder's name, date and time, and what it holds.
#include "dirs/dirs_storage.h"
#include "fileops/file_operations.h"
#include "fileops/info_dialogs.h"
#include "fileops/info_storage.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/text.h"

namespace {
constexpr int folder_info_tree = 3;
namespace fields {
constexpr std::int16_t name = 2, date = 3, time = 4, folders = 5, files = 6, bytes = 7, ok = 8;
}
}  // namespace

std::int16_t folder_info(const char* path, dir_entry* entry) {
    show_busy(1);
    far_address tree = resource_trees()[folder_info_tree];
    char* folder_path = fileops_data().source_work_path;
    copy_text(path, folder_path);
    // For an entry F2, D:\F1\*.* becomes D:\F1\F2\*.*, the search path form the counting walk
    // needs.
    path_enter(folder_path, work_path_size, entry->name);
    std::int16_t counted = count_into_fields(tree, fields::files, fields::folders, folder_path);
    // Ended before the result is tested, so a failed count does not leave the busy state on.
    show_busy(0);
    // The walk has already shown its error, so no dialog opens and the result is still 1.
    if (!counted) return 1;
    info_storage& s = info_data();
    name_to_field(entry->name, s.old_field);
    field_set_text(tree, fields::name, s.old_field);
    // The size is the byte total the walk left in the shared counters, not entry->size, so this
    // must come after the count and before another count resets them.
    date_time_size_fields(tree, entry, fields::date, fields::time, fields::bytes, operation_counts().bytes);
    dialog_show_info(tree, fields::ok);
    return 1;
}
