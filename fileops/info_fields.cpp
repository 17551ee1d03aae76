// The fields the information dialogs share: date, time and size of an
// entry, and the counts of a folder walked in counting mode.
#include "dirs/dirs_storage.h"
#include "fileops/file_operations.h"
#include "fileops/info_dialogs.h"
#include "fileops/info_storage.h"
#include "fileops/operation_progress.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "windows/date_time_text.h"

void number_into_field(far_address tree, std::int16_t field, std::uint32_t value) {
    const std::uint16_t words[2] = {std::uint16_t(value & 0xFFFF), std::uint16_t(value >> 16)};
    char* text = info_data().number_text;
    format_text(text, "%L", words);
    field_set_text(tree, field, text);
}

void date_time_size_fields(far_address tree, const dir_entry* record, std::int16_t date_field, std::int16_t time_field,
                           std::int16_t size_field, std::uint32_t size) {
    char* stamp = info_data().stamp_text;
    format_date(record->date, stamp);
    field_set_text(tree, date_field, stamp);
    format_time(record->time, stamp);
    field_set_text(tree, time_field, stamp);
    number_into_field(tree, size_field, size);
}

std::int16_t count_into_fields(far_address tree, std::int16_t files_field, std::int16_t folders_field,
                               const char* path) {
    operation_counters& c = operation_counts();
    c = operation_counters{};
    std::uint32_t files = 0, folders = 0;
    // A large tree takes a while: Escape stops the count, and no dialog follows.
    progress_begin(0, 0, 0, 0);
    const std::int16_t counted = walk_folder(file_operation_codes::count, path, path, files, folders);
    progress_end();
    if (!counted) return 0;
    // Every walked folder counts itself: the one asked about is not one it
    // holds.
    if (c.folders) --c.folders;
    number_into_field(tree, files_field, c.files);
    number_into_field(tree, folders_field, c.folders);
    return 1;
}
