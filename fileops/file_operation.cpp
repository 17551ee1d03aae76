// One operation on the items of a request: the count pass, the
// confirmation, and the work on each entry, a folder through the walk.
#include "fileops/file_operations.h"
#include "fileops/operation_progress.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "windows/live_settings.h"

namespace {

constexpr std::uint16_t file_not_found = 2, access_denied = 5, insufficient_memory = 8, no_more_files = 18;
constexpr std::uint32_t largest_buffer = 65520, left_for_the_system = 2048;

// The copy buffer: as large as the disk system can give, less what is left
// for it, at most 65520 bytes. false when there is none to have.
bool take_copy_buffer() {
    fileops_storage& s = fileops_data();
    std::uint32_t size = dos_largest_block();
    if (size > largest_buffer) size = largest_buffer;
    if (size <= left_for_the_system) return false;
    size -= left_for_the_system;
    s.copy_buffer = dos_alloc(size);
    if (s.copy_buffer == 0) return false;
    s.copy_buffer_size = std::uint16_t(size);
    return true;
}

// A top-level folder of a copy: made in the destination, merged into a
// folder of that name already there, or, when that folder is the source
// itself (a folder copied into its own parent), made under the name the
// user gives in the conflict dialog. -> 1 to go on; 0 stops the operation.
std::int16_t make_top_folder(const char* name, bool onto_folder_item) {
    fileops_storage& s = fileops_data();
    char* target = s.target_work_path;
    // Dropped on a folder item of its own name, a folder merges into that
    // folder; dropped on a window, it goes inside the window's folder,
    // whatever that folder is called.
    if (onto_folder_item ? !path_put_folder(target, work_path_size, name)
                         : !path_put_name(target, work_path_size, name))
        return 0;
    s.top_folder_made = 0;
    for (;;) {
        if (make_folder_copy(s.source_work_path, target)) {
            s.top_folder_made = 1;
            break;
        }
        // A folder that cannot be made says why: the drive is not there,
        // the disk is write-protected, the path is too long.
        if (dos_registers().ax != access_denied) return check_disk_error();
        if (!path_same_folder(s.source_work_path, target)) break;  // it exists: merge
        name_to_field(name, s.old_name_text);
        s.new_name_text[0] = 0;
        if (!show_conflict_dialog()) return 0;
        field_to_name(s.new_name_text, s.new_name);
        path_restore_pattern(target, work_path_size);
        if (s.new_name[0] == 0) return 0;
        if (!path_put_name(target, work_path_size, s.new_name)) return 0;
    }
    return path_append_pattern(target, work_path_size);
}

// The item as the disk has it now, its host kind included: a folder
// swapped for a link since it was listed is a link. `gone` when the disk
// no longer has it (moved, renamed or removed outside the desktop since it
// was listed); an item the disk cannot look at for another reason is
// taken as listed, and its work meets the disk's error.
found_entry look_at_item(const operation_item* item, bool& gone) {
    fileops_storage& s = fileops_data();
    std::uint8_t* record = s.find_stack[0];
    record[host_kind_at] = host_kinds::plain;
    gone = false;
    if (path_put_name(s.source_work_path, item->name)) {
        dos_set_dta(far_address_of(record));
        const bool found = dos_find_first(far_address_of(s.source_work_path), walk_attributes);
        const std::uint16_t error = found ? 0 : dos_registers().ax;
        path_restore_pattern(s.source_work_path);
        if (found && texts_equal(reinterpret_cast<const char*>(record + find_layout::name), item->name))
            return entry_in_record(record);
        gone = error == file_not_found || error == no_more_files;
    }
    return {item->attributes, item->time, item->date, item->size, item->name, host_kinds::plain};
}

// An item gone since it was listed is passed over; the first one's name
// is told at the end.
void note_gone(const char* name) {
    fileops_storage& s = fileops_data();
    if (s.gone == 0) copy_text(name, s.first_gone);
    if (s.gone != 0xFFFF) ++s.gone;
}

void report_gone() {
    fileops_storage& s = fileops_data();
    if (s.gone == 0) return;
    const std::uint16_t arguments[] = {s.gone, near_offset_of(s.first_gone)};
    show_alert(1, fileops_resources::gone_alert, arguments);
}

// One item of the top level. -> 1 to go on.
std::int16_t work_on_item(std::int16_t operation, unsigned index, const operation_item* listed, bool onto_folder_item,
                          std::uint32_t& files, std::uint32_t& folders) {
    fileops_storage& s = fileops_data();
    operation_counters& counts = operation_counts();
    const bool copying = operation == file_operation_codes::copy;
    bool gone = false;
    const found_entry item = look_at_item(listed, gone);
    if (gone) {
        if (operation != file_operation_codes::count) note_gone(item.name);
        return 1;
    }
    if (operation == file_operation_codes::remove && s.to_trash) {
        const std::int16_t trashed = trash_one_item(index, item, files, folders);
        if (trashed != trash_erases_item) return trashed;
    }
    const bool plain = item.kind == host_kinds::plain;
    if ((item.attributes & folder_attribute) && plain) {
        s.top_folder_made = 0;
        if (!path_enter(s.source_work_path, item.name)) return 0;
        if (copying && !make_top_folder(item.name, onto_folder_item)) return 0;
        return walk_folder(operation, s.source_work_path, s.target_work_path, files, folders);
    }
    if (operation == file_operation_codes::count) {
        ++counts.files;
        counts.bytes = add_capped(counts.bytes, item.size);
        return 1;
    }
    if (!path_put_name(s.source_work_path, item.name)) return 0;
    std::int16_t go = 1;
    if (copying) {
        if (!path_put_name(s.target_work_path, item.name)) return 0;
        go = plain ? copy_one_file(s.source_work_path, s.target_work_path, work_path_size, item.time, item.date,
                                   item.attributes)
                   : work_on_host_entry(operation, item, s.source_work_path, s.target_work_path, work_path_size, false);
        path_restore_pattern(s.target_work_path);
    } else {
        go = plain ? delete_one_file(s.source_work_path)
                   : work_on_host_entry(operation, item, s.source_work_path, nullptr, 0, false);
    }
    if (go) progress_file_done(files, item.size);
    return go;
}

}  // namespace

std::int16_t file_operation(std::int16_t operation, const file_operation_request& request, std::uint32_t& files,
                            std::uint32_t& folders, std::uint32_t& bytes) {
    const char* source = request.source;
    const char* destination = request.destination;
    fileops_storage& s = fileops_data();
    s.dialog_area_reserved = 0;
    s.operation_confirm = 0;
    far_address tree = 0;
    s.left_out = 0;
    s.gone = 0;
    s.to_trash = 0;
    switch (operation) {
        case file_operation_codes::count:
            s.counts = {};
            break;
        case file_operation_codes::remove:
            begin_trash(source[0]);
            s.operation_confirm = confirm_deletes();
            if (s.operation_confirm) tree = operation_tree(fileops_resources::delete_tree);
            if (tree) show_trash_or_erase(tree, s.to_trash);
            break;
        case file_operation_codes::copy:
            // No memory for it: said so, and nothing is copied.
            if (!take_copy_buffer()) return show_disk_error(insufficient_memory);
            s.operation_confirm = confirm_copies();
            if (s.operation_confirm) tree = operation_tree(fileops_resources::copy_tree);
            break;
        default:
            return 1;
    }

    if (tree) progress_clear_bar(tree);
    const std::int16_t proceed = tree ? confirm_operation(tree, files, folders) : 1;
    std::int16_t began = 0;
    const bool paths_fit = text_length(source) < work_path_size && text_length(destination) < work_path_size;
    if (proceed && !paths_fit) show_alert(1, fileops_resources::path_too_long_alert, nullptr);
    if (proceed && paths_fit) {
        began = 1;
        progress_begin(tree, files, folders, operation == file_operation_codes::count ? 0 : bytes);
        std::int16_t go = 1;
        for (unsigned i = 0; i < request.count && go; ++i) {
            copy_text(source, s.source_work_path);
            if (operation == file_operation_codes::copy) copy_text(destination, s.target_work_path);
            go = work_on_item(operation, i, &request.items[i], request.onto_folder_item != 0, files, folders);
            if (go && operation != file_operation_codes::count) go = progress_goes_on();
        }
        // What the host's trash did not take is erased, once the user says so.
        if (go && operation == file_operation_codes::remove && erase_refused_instead(request)) {
            for (unsigned i = 0; i < request.count && go; ++i) {
                if (!trash_refused_item(i)) continue;
                copy_text(source, s.source_work_path);
                go = work_on_item(operation, i, &request.items[i], false, files, folders);
                if (go) go = progress_goes_on();
            }
        }
    }
    const std::int16_t stopped = began ? progress_end() : 0;

    if (operation == file_operation_codes::count) {
        files = s.counts.files;
        folders = s.counts.folders;
        bytes = s.counts.bytes;
    }
    if (operation == file_operation_codes::copy) {
        dos_free(s.copy_buffer);
        report_left_out();
    }
    if (operation != file_operation_codes::count) report_gone();
    release_operation_dialogs();
    if (stopped && operation != file_operation_codes::count) show_stopped();
    return 1;
}
