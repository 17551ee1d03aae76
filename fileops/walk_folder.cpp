// The depth-first walk of a folder tree: one find record a level instead of
// recursion, never through a link. A level's listing goes on in its own record while the walk is
// below it, so going up continues the parent's listing where it stopped.
#include "fileops/file_operations.h"
#include "fileops/operation_progress.h"
#include "fileops/search_paths.h"
#include "platform/dos_calls.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace {

constexpr std::uint16_t no_more_files = 18, file_not_found = 2, access_denied = 5;

std::uint8_t* record_of(int depth) { return fileops_data().find_stack[depth]; }

// A DOS that tells no host kinds leaves byte 43 as it finds it: plain.
void use_record(int depth) {
    record_of(depth)[host_kind_at] = host_kinds::plain;
    dos_set_dta(far_address_of(record_of(depth)));
}

std::uint16_t word_at(const std::uint8_t* at) { return std::uint16_t(at[0] | at[1] << 8); }
std::uint32_t long_at(const std::uint8_t* at) { return word_at(at) | std::uint32_t(word_at(at + 2)) << 16; }

// The folder at the end of the source path is done: a delete removes it.
std::int16_t finish_folder(std::int16_t operation, char* source) {
    operation_counters& counts = operation_counts();
    if (operation == file_operation_codes::count) ++counts.folders;
    if (operation != file_operation_codes::remove) return 1;
    path_cut_pattern(source);
    dos_remove_dir(far_address_of(source));
    const std::int16_t result = check_disk_error();
    path_append_pattern(source, work_path_size);
    return result;
}

// One level down into the folder `name`; a copy makes it at the
// destination (`made` then set), or merges into the folder of that name
// already there.
std::int16_t enter_folder(std::int16_t operation, const char* name, char* source, char* destination,
                          std::uint8_t& made) {
    made = 0;
    if (!path_enter(source, work_path_size, name)) return 0;
    if (operation != file_operation_codes::copy) return 1;
    if (!path_put_name(destination, work_path_size, name)) return 0;
    std::int16_t result = 1;
    if (make_folder_copy(source, destination))
        made = 1;
    else if (dos_registers().ax != access_denied)
        result = check_disk_error();
    if (!path_append_pattern(destination, work_path_size)) return 0;
    return result;
}

// One file of the folder being walked, or an entry of another host kind;
// `known_free` when the destination folder was made by this walk.
std::int16_t walk_file(std::int16_t operation, const found_entry& entry, char* source, char* destination,
                       bool known_free) {
    operation_counters& counts = operation_counts();
    if (operation == file_operation_codes::count) {
        ++counts.files;
        counts.bytes = add_capped(counts.bytes, entry.size);
        return 1;
    }
    if (!path_put_name(source, work_path_size, entry.name)) return 0;
    const bool copying = operation == file_operation_codes::copy;
    if (copying && !path_put_name(destination, work_path_size, entry.name)) return 0;
    std::int16_t result = 1;
    if (entry.kind != host_kinds::plain)
        result = work_on_host_entry(operation, entry, source, destination, work_path_size, known_free);
    else if (copying)
        result =
            copy_one_file(source, destination, work_path_size, entry.time, entry.date, entry.attributes, known_free);
    else
        result = delete_one_file(source);
    if (copying) path_restore_pattern(destination, work_path_size);
    path_restore_pattern(source, work_path_size);
    return result;
}

}  // namespace

found_entry entry_in_record(const std::uint8_t* record) {
    return {record[find_layout::attributes],
            word_at(record + find_layout::time),
            word_at(record + find_layout::date),
            long_at(record + find_layout::size),
            reinterpret_cast<const char*>(record + find_layout::name),
            record[host_kind_at]};
}

std::int16_t make_folder_copy(char* source, const char* target) {
    path_cut_pattern(source);
    const std::int16_t made = dos_make_dir_like(far_address_of(source), far_address_of(target));
    const std::uint16_t code = dos_registers().ax;
    path_append_pattern(source, work_path_size);
    dos_registers().ax = code;
    return made;
}

std::int16_t walk_folder(std::int16_t operation, const char* source_path, const char* destination_path,
                         std::uint32_t& files, std::uint32_t& folders) {
    fileops_storage& s = fileops_data();
    char* source = s.walk_source_path;
    char* destination = s.walk_target_path;
    if (text_length(source_path) >= work_path_size || text_length(destination_path) >= work_path_size) return 0;
    copy_text(source_path, source);
    copy_text(destination_path, destination);

    int depth = 0;
    s.made_folder[0] = s.top_folder_made;
    s.top_folder_made = 0;
    use_record(0);
    dos_find_first(far_address_of(source), walk_attributes);
    std::int16_t result = 1;
    while (result) {
        if (dos_error_flag()) {
            const std::uint16_t code = dos_registers().ax;
            if (code != no_more_files && code != file_not_found) {
                result = check_disk_error();
                break;
            }
            result = finish_folder(operation, source);
            if (result && operation != file_operation_codes::count) progress_folder_done(folders);
            if (--depth < 0) break;
            path_leave(source);
            if (operation == file_operation_codes::copy) path_leave(destination);
            use_record(depth);
        } else {
            const found_entry entry = entry_in_record(record_of(depth));
            const char* name = entry.name;
            // A link to a folder is never entered: it is worked on as one
            // entry, as a file is.
            if ((entry.attributes & folder_attribute) && entry.kind == host_kinds::plain) {
                // "." and ".." are passed over. A folder below the deepest
                // level is passed over too; the count pass marks it, so a
                // copy is refused before it starts and a delete stops when
                // the folder holding it cannot be removed.
                if (name[0] != '.') {
                    if (depth == walk_levels - 1) {
                        operation_counts().too_deep = 1;
                    } else {
                        std::uint8_t made = 0;
                        result = enter_folder(operation, name, source, destination, made);
                        use_record(++depth);
                        s.made_folder[depth] = made;
                        // Each folder is a safe point to stop at, also
                        // for a count.
                        if (result) result = progress_goes_on();
                        // The new level's first name is looked at like any
                        // other ("." in a subfolder, passed over above).
                        if (result) dos_find_first(far_address_of(source), walk_attributes);
                        continue;
                    }
                }
            } else {
                result = walk_file(operation, entry, source, destination, s.made_folder[depth] != 0);
                if (result && operation != file_operation_codes::count) {
                    progress_file_done(files, entry.size);
                    result = progress_goes_on();
                }
            }
        }
        if (result) dos_find_next();
    }
    return result;
}
