// The Format command: confirm, find the formatter along the search path, run
// it unattended under the three handlers, then show what became of the
// diskette: its windows read again, and an alert when it was not emptied.
#include "config/registry.h"
#include "dirs/dirs.h"
#include "frame/frame.h"
#include "launch/diskette_drive.h"
#include "launch/format_handlers.h"
#include "launch/launch.h"
#include "launch/launch_storage.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

constexpr std::int16_t formatter_string = 4;
constexpr std::int16_t confirm_alert = 20, not_formatted_alert = 37;
constexpr std::int16_t formatting_tree = 14, formatting_drive = 2;
// A formatter loaded from offset E900h of a 64 KiB region on is moved on by
// a pad of 432 paragraphs.
constexpr std::uint16_t pad_from_offset = 0xE900;
constexpr std::uint32_t pad_bytes = 0x1B00;
constexpr std::uint16_t all_but_the_label = 0x16;  // hidden, system, folders, and plain files always

// Where the largest free block starts, when that is where the formatter will
// load: a pad in front when the start lies at E900h or beyond in its region.
far_address take_pad() {
    far_address probe = dos_alloc(dos_largest_block());
    if (!probe) return 0;
    std::uint16_t segment = far_segment_of(probe);
    dos_free(probe);
    if (std::uint16_t(segment << 4) < pad_from_offset) return 0;
    return dos_alloc(pad_bytes);
}

// 1 when the drive's root still lists a file or folder.
std::int16_t drive_holds_anything(char letter) {
    launch_storage& l = launch_data();
    l.drive_root[0] = letter;
    copy_text(":\\*.*", l.drive_root + 1);
    dos_set_dta(far_address_of(l.find_area));
    return dos_find_first(far_address_of(l.drive_root), all_but_the_label);
}

// Every window on the drive is read again: its folder has gone, so it shows
// the root with its name pattern. The desktop stays current.
void refresh_drive_windows(char letter) {
    launch_storage& l = launch_data();
    bool any = false;
    for (std::int16_t depth = 4; depth >= 1; --depth) {
        desk_window* w = window_at_depth(depth);
        if (!w || w->handle == 0 || !w->folder || w->folder->path[0] != letter) continue;
        char drive = 0;
        split_path(w->folder->path, &drive, l.drive_folder, l.path_name, l.path_extension);
        show_path_in_window(w, 0, drive, l.drive_folder, l.path_name, l.path_extension);
        any = true;
    }
    if (any) set_current_window(0, 0);
}

}  // namespace

std::int16_t drive_is_diskette(char letter) {
    if (letter < 'A' || letter > 'P') return 0;
    return dos_removable(std::uint16_t(letter - 'A' + 1));
}

std::int16_t run_formatter(std::int16_t object) {
    far_address pad = take_pad();
    std::int16_t ran = run_program(0, 0, -1, object);
    std::uint16_t exit_code = ran ? dos_exit_code() : 0;
    if (pad) dos_free(pad);
    return ran && exit_code == 0 ? 1 : 0;
}

std::int16_t format_unattended(std::int16_t object) {
    hook_dos();
    hook_keyboard();
    hook_video();
    std::int16_t formatted = run_formatter(object);
    unhook_video();
    unhook_keyboard();
    unhook_dos();
    return formatted;
}

std::int16_t format_disk(std::int16_t object) {
    if (current_window() != 0) return 0;
    std::int16_t is_program = 0;
    app_entry* app = find_app_for(1, 0xFFFF, object, object_label(object), &is_program);
    if (!app || app->kind != item_kinds::disk) return 0;
    char letter = char(icon_of_object()[object].letter & 0xFF);
    // The icon is only a picture (Install icon can give a hard disk the
    // diskette's); what may be formatted is what the disk system calls a diskette.
    if (!drive_is_diskette(letter)) return 0;

    launch_storage& l = launch_data();
    l.drive_text[0] = letter;
    l.drive_text[1] = 0;
    const std::uint16_t arguments[] = {near_offset_of(l.drive_text)};
    std::int16_t answer = show_alert(2, confirm_alert, arguments);
    append_text(":", l.drive_text);
    if (answer != 1) return 0;

    copy_text(free_string(formatter_string), program_name());
    if (ws_find_on_path(far_address_of(program_name())) == 1) {
        copy_text(l.drive_text, reinterpret_cast<char*>(command_tail()) + 1);
        // The dialog and the busy pointer stay until the formatter has ended.
        const far_address tree = resource_trees()[formatting_tree];
        l.drive_text[1] = 0;
        field_set_text(tree, formatting_drive, l.drive_text);
        l.drive_text[1] = ':';
        dialog_open(tree);
        show_busy(1);
        std::int16_t formatted = format_unattended(object);
        dialog_close(tree);
        refresh_drive_windows(letter);
        // A formatter that failed, or left anything behind, does not pass for done.
        if (!formatted || drive_holds_anything(letter)) show_alert(1, not_formatted_alert, arguments);
    }
    ws_pointer_shape(ws_pointer::arrow);
    return 0;
}
