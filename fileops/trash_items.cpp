// A delete on a drive with a host trash: each item of the top level moves
// into the host's trash whole (a folder with all it holds), where the
// host's file manager lists it and can put it back. What the host's trash
// does not take is listed in one alert at the end, which asks whether to
// erase it instead. Everywhere else (a diskette, a disk image, `--trash
// erase`) deleting erases, as the confirmations say.
#include "fileops/file_operations.h"
#include "fileops/operation_progress.h"
#include "fileops/search_paths.h"
#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"

static_assert(trash_marks_size * 8 >= operation_item_limit);

namespace {

constexpr std::uint16_t no_trash_code = 1;

bool refused(unsigned index) { return fileops_data().trash_refused[index / 8] & (1u << (index % 8)); }

// The names of the refused items as one line: as many as fit, then "...".
void list_refused_names(const file_operation_request& request) {
    char* out = fileops_data().refused_names;
    out[0] = 0;
    unsigned listed = 0;
    for (unsigned i = 0; i < request.count; ++i) {
        if (!refused(i)) continue;
        const char* name = request.items[i].name;
        const unsigned room = refused_names_size - 1 - text_length(out);
        const unsigned wanted = text_length(name) + (listed ? 2 : 0);
        if (wanted + 5 > room) {
            append_text(listed ? ", ..." : "...", out);
            return;
        }
        if (listed) append_text(", ", out);
        append_text(name, out);
        ++listed;
    }
}

}  // namespace

std::int16_t deletes_go_to_trash(char drive) {
    const char letter = drive >= 'a' && drive <= 'z' ? char(drive - 'a' + 'A') : drive;
    if (letter < 'A' || letter > 'P') return 0;
    return dos_goes_to_trash(std::uint16_t(letter - 'A' + 1));
}

void begin_trash(char drive) {
    fileops_storage& s = fileops_data();
    s.to_trash = deletes_go_to_trash(drive);
    s.trash_refused_count = 0;
    for (auto& marks : s.trash_refused) marks = 0;
}

void show_trash_or_erase(far_address tree, std::int16_t to_trash) {
    dialog_set_hidden(tree, fileops_resources::erase_note, to_trash != 0);
    dialog_set_hidden(tree, fileops_resources::trash_note, to_trash == 0);
}

std::int16_t trash_one_item(unsigned index, const found_entry& item, std::uint32_t& files, std::uint32_t& folders) {
    fileops_storage& s = fileops_data();
    if (!path_put_name(s.source_work_path, item.name)) return 0;
    // What a folder holds leaves the counts with it, so it is counted first.
    operation_counters tree{1, 0, item.size, 0};
    if (item.attributes & folder_attribute) {
        copy_text(s.source_work_path, s.temporary_path);
        if (!path_append_pattern(s.temporary_path)) return 0;
        const operation_counters before = s.counts;
        s.counts = {};
        std::uint32_t unused_files = 0, unused_folders = 0;
        walk_folder(file_operation_codes::count, s.temporary_path, s.temporary_path, unused_files, unused_folders);
        tree = s.counts;
        s.counts = before;
    }
    const std::uint16_t error = dos_move_to_trash(far_address_of(s.source_work_path));
    path_restore_pattern(s.source_work_path);
    if (error == no_trash_code) return trash_erases_item;
    if (error == trash_refused_code) {
        s.trash_refused[index / 8] |= std::uint8_t(1u << (index % 8));
        ++s.trash_refused_count;
        return 1;
    }
    if (error) return show_disk_error(error);
    progress_tree_done(files, folders, tree);
    return 1;
}

std::int16_t erase_refused_instead(const file_operation_request& request) {
    fileops_storage& s = fileops_data();
    if (!s.trash_refused_count) return 0;
    list_refused_names(request);
    const std::uint16_t arguments[2] = {s.trash_refused_count, near_offset_of(s.refused_names)};
    if (show_alert(2, fileops_resources::trash_refused_alert, arguments) != 1) return 0;
    s.to_trash = 0;
    return 1;
}

bool trash_refused_item(unsigned index) { return refused(index); }
