// The dialogs of an operation: the confirmation that stays up as progress
// (its counts going down as the work proceeds) and the name conflict. The
// first of them to open reserves the screen area; trees 9, 10 and 11 have
// one size, so releasing tree 11's area at the end releases whichever was
// opened.
#include "fileops/file_operations.h"
#include "frame/frame.h"
#include "frame/frame_storage.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/window_calls.h"

namespace {

char* count_text(std::int16_t object) {
    fileops_storage& s = fileops_data();
    return object == fileops_resources::count_files ? s.files_text : s.folders_text;
}

// A field's text cut to one of the 13-byte name texts.
void read_name_field(far_address tree, std::int16_t object, char* out) {
    char field[text_buffer_size];
    field_get_text(tree, object, field);
    unsigned n = 0;
    for (; field[n] && n < name_text_size - 1; ++n) out[n] = field[n];
    out[n] = 0;
}

}  // namespace

far_address operation_tree(std::int16_t index) { return resource_trees()[index]; }

void show_count(far_address tree, std::int16_t object, std::uint32_t count, std::int16_t redraw) {
    // The whole 32-bit count, in a text that holds any of them.
    const std::uint16_t words[] = {std::uint16_t(count), std::uint16_t(count >> 16)};
    char* text = count_text(object);
    format_text(text, "%L", words);
    field_set_text(tree, object, text);
    if (redraw) dialog_redraw_object(tree, object);
}

std::int16_t confirm_operation(far_address tree, std::uint32_t files, std::uint32_t folders) {
    show_count(tree, fileops_resources::count_files, files, 0);
    show_count(tree, fileops_resources::count_folders, folders, 0);
    fileops_data().dialog_area_reserved = 1;
    dialog_open(tree);
    ws_dialog_run(tree, 0);
    return choice_of_two(tree, fileops_resources::proceed, fileops_resources::cancel) == 1 ? 1 : 0;
}

std::int16_t show_conflict_dialog() {
    fileops_storage& s = fileops_data();
    const far_address tree = operation_tree(fileops_resources::conflict_tree);
    std::int16_t go = 0;
    for (;;) {
        field_set_text(tree, fileops_resources::conflict_old_name, s.old_name_text);
        field_set_text(tree, fileops_resources::conflict_new_name, s.new_name_text);
        if (s.dialog_area_reserved) {
            dialog_redraw(tree);
        } else {
            dialog_open(tree);
            s.dialog_area_reserved = 1;
        }
        // The new name is typed at once: the editable field takes the keys.
        ws_dialog_run(tree, fileops_resources::conflict_new_name);
        read_name_field(tree, fileops_resources::conflict_new_name, s.new_name_text);
        go = choice_of_two(tree, fileops_resources::proceed, fileops_resources::cancel) == 1 ? 1 : 0;
        // A name a DOS disk cannot hold as it is shown (a blank inside it)
        // is not turned into another one: alert 36, and the text stays to
        // be mended.
        field_to_name(s.new_name_text, s.new_name);
        if (!go || s.new_name[0] == 0 || field_holds_dos_name(s.new_name_text)) break;
        show_alert(1, fileops_resources::not_a_dos_name_alert, nullptr);
    }
    // The copy's progress dialog comes back on top.
    if (s.operation_confirm) dialog_redraw(operation_tree(fileops_resources::copy_tree));
    return go;
}

void release_operation_dialogs() {
    fileops_storage& s = fileops_data();
    if (!s.dialog_area_reserved) return;
    dialog_close(operation_tree(fileops_resources::conflict_tree));
    s.dialog_area_reserved = 0;
}
