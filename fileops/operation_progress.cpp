#include "fileops/operation_progress.h"

#include "fileops/file_operations.h"
#include "frame/frame.h"
#include "frame/long_work.h"
#include "platform/dialogs.h"
#include "platform/object_records.h"

namespace {

constexpr std::uint16_t steps_a_look = 8;
constexpr std::uint64_t bytes_a_look = 4u << 20;

operation_progress& progress() { return fileops_data().progress; }

std::int16_t field_word(far_address tree, std::int16_t object, std::uint16_t field) {
    return std::int16_t(far_read_word(dialog_object_field(tree, object, field)));
}

// The fill's width for the bytes done so far, in the bar's pixels.
std::int16_t fill_width(far_address tree) {
    const operation_progress& p = progress();
    const std::int16_t full = field_word(tree, fileops_resources::progress_bar, dialog_field::w);
    if (full <= 0 || p.bytes_total == 0) return 0;
    const std::uint64_t done = p.bytes_done + p.bytes_in_file;
    if (done >= p.bytes_total) return full;
    return std::int16_t(std::uint64_t(full) * done / p.bytes_total);
}

void set_fill(far_address tree, std::int16_t width) {
    far_write_word(dialog_object_field(tree, fileops_resources::progress_fill, dialog_field::w), std::uint16_t(width));
}

}  // namespace

void progress_draw() {
    operation_progress& p = progress();
    p.drawn_at = long_work_ticks();
    p.changed = 0;
    if (!p.tree) return;
    show_count(p.tree, fileops_resources::count_files, p.files_left, 0);
    show_count(p.tree, fileops_resources::count_folders, p.folders_left, 0);
    dialog_redraw_object(p.tree, fileops_resources::count_folders);
    dialog_redraw_object(p.tree, fileops_resources::count_files);
    set_fill(p.tree, fill_width(p.tree));
    dialog_redraw_object(p.tree, fileops_resources::progress_bar);
}

namespace {

// The button's text is the far address its spec holds.
void swap_cancel_text(far_address tree, bool to_stop) {
    operation_progress& p = progress();
    const far_address cancel = dialog_object_field(tree, fileops_resources::cancel, dialog_field::spec);
    if (to_stop) {
        p.cancel_text = far_read_long(cancel);
        far_write_long(cancel,
                       far_read_long(dialog_object_field(tree, fileops_resources::stop_text, dialog_field::spec)));
    } else if (p.cancel_text) {
        far_write_long(cancel, p.cancel_text);
    }
}

// While the work runs, its dialog's proceed button is shown disabled and
// Cancel reads Stop.
void show_buttons_for_work(far_address tree, bool working) {
    dialog_set_state(tree, fileops_resources::proceed, working ? object_states::disabled : 0);
    dialog_redraw_object(tree, fileops_resources::proceed);
    swap_cancel_text(tree, working);
    dialog_redraw_object(tree, fileops_resources::cancel);
}

}  // namespace

void progress_clear_bar(far_address tree) { set_fill(tree, 0); }

void progress_begin(far_address tree, std::uint32_t files, std::uint32_t folders, std::uint32_t bytes) {
    operation_progress& p = progress();
    p = {};
    p.tree = tree;
    p.files_total = files;
    p.folders_total = folders;
    p.bytes_total = bytes;
    p.files_left = files;
    p.folders_left = folders;
    p.drawn_at = long_work_ticks();
    if (tree) show_buttons_for_work(tree, true);
    long_work_begin(tree, tree ? fileops_resources::cancel : 0);
}

void progress_file_done(std::uint32_t& files, std::uint32_t size) {
    operation_progress& p = progress();
    ++p.files_done;
    p.bytes_done += size;
    p.bytes_in_file = 0;
    p.changed = 1;
    // A tree that gained entries since it was counted stops at 0.
    if (files > 0) --files;
    p.files_left = files;
}

void progress_folder_done(std::uint32_t& folders) {
    operation_progress& p = progress();
    ++p.folders_done;
    p.changed = 1;
    if (folders > 0) --folders;
    p.folders_left = folders;
}

void progress_tree_done(std::uint32_t& files, std::uint32_t& folders, const operation_counters& tree) {
    operation_progress& p = progress();
    p.files_done += tree.files;
    p.folders_done += tree.folders;
    p.bytes_done += tree.bytes;
    p.changed = 1;
    files = files > tree.files ? files - tree.files : 0;
    folders = folders > tree.folders ? folders - tree.folders : 0;
    p.files_left = files;
    p.folders_left = folders;
}

void progress_in_file(std::uint64_t copied) {
    operation_progress& p = progress();
    p.bytes_in_file = copied;
    p.changed = 1;
}

std::int16_t progress_goes_on() {
    operation_progress& p = progress();
    // A look is a call of the services, dearer than copying a small file:
    // small files are looked after a few at a time, while a chunk of a
    // large file, or as many bytes of small ones, always gets its look.
    const std::uint64_t done = p.bytes_done + p.bytes_in_file;
    if (++p.steps < steps_a_look && done - p.bytes_at_look < bytes_a_look) return 1;
    p.steps = 0;
    p.bytes_at_look = done;
    if (p.changed && long_work_ticks() != p.drawn_at) progress_draw();
    return long_work_goes_on();
}

std::int16_t progress_end() {
    operation_progress& p = progress();
    if (p.tree) {
        // The texts as the work left them, drawn or not.
        show_count(p.tree, fileops_resources::count_files, p.files_left, 0);
        show_count(p.tree, fileops_resources::count_folders, p.folders_left, 0);
        show_buttons_for_work(p.tree, false);
    }
    long_work_end();
    return long_work_stopped();
}

void show_stopped() {
    const operation_progress& p = progress();
    const std::uint16_t words[] = {std::uint16_t(p.files_done), std::uint16_t(p.files_done >> 16),
                                   std::uint16_t(p.folders_done), std::uint16_t(p.folders_done >> 16)};
    show_alert(1, fileops_resources::stopped_alert, words);
}
