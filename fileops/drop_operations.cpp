// What a drop asks of the engine: the destination path, the refusal of a
// copy into itself, the count pass and the operation.
#include "config/config_storage.h"
#include "fileops/file_operations.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/text.h"
#include "windows/windows_storage.h"

namespace {

constexpr char pattern[] = "*.*";

// Appends text to the drop target path while it has room.
void append_to_target(const char* text) {
    char* target = drop_target_path();
    if (text_length(target) + text_length(text) < drop_target_path_size) append_text(text, target);
}

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// One entry that takes part is a folder of this name.
bool selected_folder_named(const dir_entry* first, const char* name) {
    for (const dir_entry* e = first; e; e = e->next)
        if (entry_takes_part(e) && (e->attributes & folder_attribute) && texts_equal(e->name, name)) return true;
    return false;
}

}  // namespace

std::int16_t copy_to_folder(folder_list* source, const char* destination, app_entry* app, dir_entry* entry) {
    char* target = drop_target_path();
    target[0] = 0;
    append_to_target(destination);
    char* star = find_char(target, '*');
    *star = 0;
    fileops_data().drop_on_folder_item = app && app->kind == item_kinds::folder && entry;
    if (fileops_data().drop_on_folder_item) {
        append_to_target(entry->name);
        append_to_target("\\*.*");
    } else {
        append_to_target(pattern);
    }
    return run_file_operation(file_operation_codes::copy, source);
}

std::int16_t operation_for_icon(folder_list* source, app_entry* app, std::int16_t object) {
    std::int16_t operation = file_operation_codes::none;
    fileops_data().drop_on_folder_item = 0;
    if (app && app->kind == item_kinds::disk && object >= 0 && object < screen_tree_size) {
        char* target = drop_target_path();
        target[0] = char(icon_of_object()[object].letter & 0xFF);
        copy_text(":\\*.*", target + 1);
        operation = file_operation_codes::copy;
    } else if (app && app->kind == item_kinds::trash) {
        operation = file_operation_codes::remove;
    }
    return run_file_operation(operation, source);
}

std::int16_t run_file_operation(std::int16_t operation, folder_list* source) {
    if (operation == file_operation_codes::none) return 0;
    const char* destination = drop_target_path();
    if (operation == file_operation_codes::copy && !refuse_copy_into_itself(source->path, source->entries, destination))
        return 0;
    std::uint32_t files = 0, folders = 0, bytes = 0;
    file_operation(file_operation_codes::count, source->path, source->entries, destination, files, folders, bytes);
    // The walk does not reach below its deepest level: rather than leave
    // such folders out of a copy, nothing is copied.
    if (operation == file_operation_codes::copy && operation_counts().too_deep) {
        show_alert(1, fileops_resources::too_deep_alert, nullptr);
        return 0;
    }
    file_operation(operation, source->path, source->entries, destination, files, folders, bytes);
    return 1;
}

std::int16_t refuse_copy_into_itself(const char* source, dir_entry* first, const char* destination) {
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
            // destination lies in one of the selected folders.
            if (target_ends || !selected_folder_named(first, b)) return 1;
            show_alert(1, fileops_resources::copy_into_itself_alert, nullptr);
            return 0;
        }
        if (target_ends || !texts_equal(a, b)) return 1;
    }
}
