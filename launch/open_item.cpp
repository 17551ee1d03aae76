// Opening an item: a disk in a new window, a folder in place, the trash an
// alert, a file as a program or as a document of its application.
#include "config/registry.h"
#include "dirs/dirs.h"
#include "frame/frame.h"
#include "launch/launch.h"
#include "launch/launch_storage.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

constexpr std::int16_t nested_too_deep_alert = 31;
constexpr unsigned folder_text_max = sizeof launch_storage::drive_folder - 1;  // the folder part of a split path
constexpr unsigned path_text_max = path_size - 1;  // a window's whole path, D:\FOLDER\NAME.EXT

// The longest folder that still leaves room in a window's path for the drive
// and the name pattern.
unsigned folder_room(const char* name, const char* extension) {
    unsigned pattern = text_length(name) + (extension[0] ? 1 + text_length(extension) : 0);
    unsigned room = path_text_max - 3 - 1 - pattern;
    return room < folder_text_max ? room : folder_text_max;
}

}  // namespace

std::int16_t open_item(std::int16_t object) {
    launch_storage& l = launch_data();
    dir_entry* entry = nullptr;
    std::int16_t is_program = 0;
    app_entry* app = item_of_object(current_window(), object, &entry, &is_program);

    desk_window* window = current_window() ? window_of_handle(current_window()) : nullptr;
    char drive = 0;
    l.drive_folder[0] = l.path_name[0] = l.path_extension[0] = 0;
    if (window && entry && window->folder)
        split_path(window->folder->path, &drive, l.drive_folder, l.path_name, l.path_extension);

    if (!app) return 0;
    switch (app->kind) {
        case item_kinds::file:
            return entry ? open_file(app, is_program, object, drive, l.drive_folder, entry->name) : 0;
        case item_kinds::folder:
            if (!window || !entry) return 0;
            // A folder whose path would not fit the window's cannot be shown;
            // say so rather than cut the path.
            if (text_length(l.drive_folder) + 1 + text_length(entry->name) >
                folder_room(l.path_name, l.path_extension)) {
                show_alert(1, nested_too_deep_alert, nullptr);
                return 0;
            }
            if (l.drive_folder[0]) append_text("\\", l.drive_folder);
            append_text(entry->name, l.drive_folder);
            return show_path_in_window(window, object, drive, l.drive_folder, l.path_name, l.path_extension);
        case item_kinds::disk:
            return open_disk(object);
        case item_kinds::trash:
            show_alert(1, launch_resources::trash_alert, nullptr);
            return 0;
        default:
            return 0;
    }
}

std::int16_t open_disk(std::int16_t object) {
    char drive = char(icon_of_object()[object].letter & 0xFF);
    desk_window* window = window_alloc(object);
    if (!window) {
        show_alert(1, launch_resources::no_window_alert, nullptr);
        return 0;
    }
    // An icon without a drive (its line had a blank) cannot be entered:
    // entering does nothing then, and the flag would tell of an earlier call.
    if (drive == 0) {
        window_free(window);
        return 0;
    }
    // A drive that is not mapped, or whose folder cannot be read, shows the
    // disk system's error instead of an empty window.
    enter_path(drive, "");
    if (dos_error_flag()) {
        ws_error_alert(dos_registers().ax);
        window_free(window);
        return 0;
    }
    if (!show_folder(window, 1, object, drive, "", "*", "*", object_rect(screen_tree(), window->root)))
        window_free(window);
    return 0;
}

std::int16_t open_file(app_entry* app, std::int16_t is_program, std::int16_t object, char drive, const char* folder,
                       const char* file_name) {
    launch_storage& l = launch_data();
    std::int16_t graphics = (app->flags & 0x02) ? 2 : 0;
    std::int16_t launch_mode = (app->flags & app_flags::lower_case) ? 2 : 1;
    bool asks = app->flags & app_flags::ask_parameters;
    enter_path(drive, folder);

    char* name = program_name();
    char* tail = reinterpret_cast<char*>(command_tail()) + 1;  // the text after the length byte
    name[0] = 0;
    tail[0] = 0;
    const char* program = nullptr;
    const char* text = nullptr;
    std::int16_t go = 1;
    if (!is_program) {
        if (!is_program_name(app)) {
            show_alert(1, launch_resources::no_application_alert, nullptr);
            return 0;
        }
        program = app->name;
        text = file_name;
    } else if (asks) {
        program = name;
        text = tail;
        go = ask_parameters(file_name, "", name, tail);
    } else {
        program = file_name;
    }

    if (go && wildcard_match(free_string(launch_resources::interpreter_patterns), program)) {
        copy_text(text ? text : "", l.tail_copy);
        // The base name: what comes before the first '.'.
        unsigned n = 0;
        for (; program[n] && program[n] != '.' && n < sizeof l.base_name - 1; ++n) l.base_name[n] = program[n];
        l.base_name[n] = 0;
        go = interpreter_command(l.base_name, l.tail_copy, 1);
        program = name;
        text = tail;
    }
    if (!go) return 0;
    if (program != name) copy_text(program, name);
    // A tail longer than the buffer's text is cut at its end.
    if (text && text != tail) append_capped(text, tail, tail);
    return run_program(graphics, launch_mode, current_window(), object);
}
