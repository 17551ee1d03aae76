// Disk information: the drive's letter and label, what is on it and the
// bytes still free.
#include "dirs/dirs_storage.h"
#include "fileops/file_operations.h"
#include "fileops/info_dialogs.h"
#include "fileops/info_storage.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"

namespace {
constexpr int disk_info_tree = 2;
namespace fields {
constexpr std::int16_t letter = 2, label = 3, folders = 4, files = 5, bytes_used = 6, bytes_free = 7, ok = 8;
}
}  // namespace

std::int16_t disk_info(char letter) {
    show_busy(1);
    far_address tree = resource_trees()[disk_info_tree];
    char* root = fileops_data().source_work_path;
    const char root_path[] = {letter, ':', '\\', '*', '.', '*', 0};
    copy_text(root_path, root);
    std::int16_t counted = count_into_fields(tree, fields::files, fields::folders, root);
    show_busy(0);
    if (!counted) return 1;

    info_storage& s = info_data();
    std::uint16_t drive = std::uint16_t(letter - 'A' + 1);
    std::uint32_t total = 0, free = 0;
    dos_disk_space(drive, &total, &free);
    dos_volume_label(drive, s.volume_label);
    s.drive_text[0] = letter;
    s.drive_text[1] = 0;
    field_set_text(tree, fields::letter, s.drive_text);
    field_set_text(tree, fields::label, s.volume_label);
    // The sum of the sizes of the files found, not the space the disk has
    // in use.
    number_into_field(tree, fields::bytes_used, operation_counts().bytes);
    number_into_field(tree, fields::bytes_free, free);
    dialog_show_info(tree, fields::ok);
    return 1;
}
