// File information: the name, size, date, time and read-only attribute of
// a file, with renaming and setting or clearing read-only.
#include "dirs/dirs_storage.h"
#include "fileops/file_operations.h"
#include "fileops/info_dialogs.h"
#include "fileops/info_storage.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"

namespace {

constexpr int file_info_tree = 1;
namespace fields {
constexpr std::int16_t name = 2, size = 3, date = 4, time = 5, read_write = 8, read_only = 9, ok = 10, cancel = 11,
                       host_name = 12;
}
constexpr std::uint8_t read_only_attribute = 0x01;
constexpr std::int16_t not_a_dos_name_alert = 36;

// Renames the file from the old path to the new one as the name field asks.
// -> 1 when it was renamed or the name is unchanged, else 0 (the reason
// shown).
std::int16_t rename_as_asked(char* old_path, char* new_path, dir_entry* entry) {
    info_storage& s = info_data();
    if (texts_equal(s.old_name, s.new_name)) return 1;
    if (!field_holds_dos_name(s.new_field)) {
        // field_to_name would make another name of it than the one shown,
        // or one the disk cannot hold: nothing is renamed.
        show_alert(1, not_a_dos_name_alert, nullptr);
        return 0;
    }
    dos_rename(far_address_of(old_path), far_address_of(new_path));
    if (!check_disk_error()) return 0;
    copy_text(s.new_name, entry->name);
    return 1;
}

// The host's own name of the file at `path`, shown under the DOS name when
// it differs from it ("my letter.txt" beside MYLETT~1.TXT); a name longer
// than the field ends in "...". The line is hidden otherwise, and when the
// path is too long to be made (nullptr).
void host_name_field(far_address tree, const char* path, const dir_entry* entry) {
    char* name = info_data().host_name;
    name[0] = 0;
    const std::uint16_t length = path ? dos_host_name(far_address_of(path), name, info_host_name_size) : 0;
    if (length >= info_host_name_size) copy_text("...", name + info_host_name_size - 4);
    const bool shown = length > 0 && !texts_equal(name, entry->name);
    field_set_text(tree, fields::host_name, shown ? name : "");
    dialog_set_hidden(tree, fields::host_name, !shown);
}

}  // namespace

std::int16_t file_info(const char* path, dir_entry* entry) {
    far_address tree = resource_trees()[file_info_tree];
    info_storage& s = info_data();
    char* old_path = fileops_data().source_work_path;
    char* new_path = target_work_path();
    copy_text(path, old_path);
    copy_text(path, new_path);

    name_to_field(entry->name, s.old_field);
    field_set_text(tree, fields::name, s.old_field);
    date_time_size_fields(tree, entry, fields::date, fields::time, fields::size, entry->size);
    const bool named = path_put_name(old_path, work_path_size, entry->name);
    host_name_field(tree, named ? old_path : nullptr, entry);
    if (named) path_restore_pattern(old_path, work_path_size);
    state_from_bit(tree, fields::read_only, entry->attributes, read_only_attribute, state_selected_bit, 0);
    state_from_bit(tree, fields::read_write, entry->attributes, read_only_attribute, 0, state_selected_bit);

    dialog_run(tree, fields::name);
    if (choice_of_two(tree, fields::ok, fields::cancel) != 1) return 0;

    show_busy(1);
    field_get_text(tree, fields::name, s.new_field);
    field_to_name(s.old_field, s.old_name);
    field_to_name(s.new_field, s.new_name);
    path_put_name(old_path, work_path_size, s.old_name);
    path_put_name(new_path, work_path_size, s.new_name);
    std::int16_t result = rename_as_asked(old_path, new_path, entry);

    std::uint8_t attributes = entry->attributes & std::uint8_t(~read_only_attribute);
    if (dialog_state(tree, fields::read_only) & state_selected_bit) attributes |= read_only_attribute;
    if (attributes != entry->attributes) {
        // Under the name the file has now: the new one after a rename, else
        // the old one.
        const char* now = texts_equal(entry->name, s.new_name) ? new_path : old_path;
        dos_attributes(far_address_of(now), 1, attributes);
        result = check_disk_error();
        if (result) entry->attributes = attributes;
    }
    show_busy(0);
    return result;
}
