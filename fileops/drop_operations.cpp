// What a drop asks of the engine: the destination path, the refusal of a
// copy into itself, the count pass and the operation.
#include "config/config_storage.h"
#include "fileops/file_operations.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "frame/long_work.h"
#include "platform/dos_calls.h"
#include "platform/text.h"

namespace {

constexpr char pattern[] = "*.*";
constexpr std::uint16_t write_protected_code = 19;  // the disk system's "write-protected"

// Appends text to a destination path while it has room.
void append_to_target(char* target, const char* text) {
    if (text_length(target) + text_length(text) < operation_path_size) append_text(text, target);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// One of the request's items is a folder of this name.
bool item_folder_named(const file_operation_request& request, const char* name) {
    for (unsigned i = 0; i < request.count; ++i)
        if ((request.items[i].attributes & folder_attribute) && texts_equal(request.items[i].name, name)) return true;
    return false;
}

}  // namespace

file_operation_result copy_to_folder(file_operation_request& request, const char* destination, app_entry* app,
                                     dir_entry* entry) {
    char* target = request.destination;
    target[0] = 0;
    append_to_target(target, destination);
    char* star = find_char(target, '*');
    *star = 0;
    request.kind = file_operation_codes::copy;
    request.onto_folder_item = app && app->kind == item_kinds::folder && entry;
    // The folder item's search path must fit whole: a path cut short would
    // name another folder.
    if (request.onto_folder_item && text_length(target) + text_length(entry->name) + 4 >= operation_path_size) {
        request.kind = file_operation_codes::none;
        show_alert(1, fileops_resources::path_too_long_alert, nullptr);
        return {};
    }
    if (request.onto_folder_item) {
        append_to_target(target, entry->name);
        append_to_target(target, "\\*.*");
    } else {
        append_to_target(target, pattern);
    }
    return run_file_operation(request);
}

file_operation_result operation_for_icon(file_operation_request& request, app_entry* app, char drive) {
    request.kind = file_operation_codes::none;
    request.onto_folder_item = 0;
    if (app && app->kind == item_kinds::disk) {
        request.destination[0] = drive;
        copy_text(":\\*.*", request.destination + 1);
        request.kind = file_operation_codes::copy;
    } else if (app && app->kind == item_kinds::trash) {
        request.destination[0] = 0;
        request.kind = file_operation_codes::remove;
    }
    return run_file_operation(request);
}

file_operation_result run_file_operation(const file_operation_request& request) {
    file_operation_result result;
    const std::int16_t operation = request.kind;
    if (operation != file_operation_codes::copy && operation != file_operation_codes::remove) return result;
    // A copy writes its destination, a delete its source: on a
    // write-protected disk neither is counted or begun.
    const char written = operation == file_operation_codes::copy ? request.destination[0] : request.source[0];
    if (!refuse_write_protected(written)) return result;
    if (operation == file_operation_codes::copy && !refuse_copy_into_itself(request)) return result;
    std::uint32_t files = 0, folders = 0, bytes = 0;
    file_operation(file_operation_codes::count, request, files, folders, bytes);
    // Escape during the count of a large tree: nothing was done.
    if (long_work_stopped()) return result;
    // The walk does not reach below its deepest level: rather than leave
    // such folders out of a copy, nothing is copied.
    if (operation == file_operation_codes::copy && operation_counts().too_deep) {
        show_alert(1, fileops_resources::too_deep_alert, nullptr);
        return result;
    }
    // No copy buffer: the error is shown and nothing was done.
    if (!file_operation(operation, request, files, folders, bytes)) return result;
    result.ran = 1;
    if (operation == file_operation_codes::copy) copy_text(request.destination, result.destination);
    return result;
}

std::int16_t refuse_write_protected(char drive) {
    const char letter = upper(drive);
    if (letter < 'A' || letter > 'P' || !dos_write_protected(std::uint16_t(letter - 'A' + 1))) return 1;
    show_disk_error(write_protected_code);
    return 0;
}

std::int16_t refuse_copy_into_itself(const file_operation_request& request) {
    const char* source = request.source;
    const char* destination = request.destination;
    if (upper(source[0]) != upper(destination[0])) return 1;
    fileops_storage& s = fileops_data();
    if (text_length(source) >= work_path_size || text_length(destination) >= work_path_size) return 1;
    // Component by component, each pair cut out of fresh copies of the
    // paths; `at` are the positions of the '\' before the next pair.
    unsigned source_at = 0, target_at = 0;
    for (;;) {
        copy_text(source, s.compare_source);
        copy_text(destination, s.compare_target);
        const char* a = next_path_component(s.compare_source + source_at);
        const char* b = next_path_component(s.compare_target + target_at);
        source_at = unsigned(a - s.compare_source) + text_length(a);
        target_at = unsigned(b - s.compare_target) + text_length(b);
        const bool source_ends = texts_equal(a, pattern) || *a == 0;
        const bool target_ends = texts_equal(b, pattern) || *b == 0;
        if (source_ends) {
            // The source folder holds the destination: refused when the
            // destination lies in one of the request's folders.
            if (target_ends || !item_folder_named(request, b)) return 1;
            show_alert(1, fileops_resources::copy_into_itself_alert, nullptr);
            return 0;
        }
        if (target_ends || !texts_equal(a, b)) return 1;
    }
}
