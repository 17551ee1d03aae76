#include "shell/menu_commands.h"

#include "config/config_storage.h"
#include "config/config_text.h"
#include "config/desktop_icons.h"
#include "config/registry.h"
#include "dialogs/settings_dialogs.h"
#include "dirs/dirs.h"
#include "fileops/info_dialogs.h"
#include "frame/frame.h"
#include "launch/launch.h"
#include "platform/dialogs.h"
#include "platform/drawing_calls.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "shell/menu_state.h"
#include "windows/desktop_objects.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/window_life.h"

const std::int16_t about_tone_frequencies[about_tone_count] = {
    262, 349, 329, 293, 349, 392, 440, 392, 349, 329, 262, 293, 349, 262, 262, 293, 330, 349, 465, 440, 392, 349, 698};
const std::int16_t about_tone_durations[about_tone_count] = {4, 12, 4, 12, 4, 6, 2, 4,  4, 12, 4, 4,
                                                             4, 4,  4, 4,  4, 4, 4, 12, 4, 8,  4};

namespace {

namespace trees {
constexpr int menu_bar = 0, about = 4, trash_info = 5;
}
// Objects of the About dialog and the trash information box.
constexpr std::int16_t about_picture = 1, about_ok = 11, trash_info_ok = 7;
constexpr std::int16_t tone_escape = 61;
constexpr std::int16_t double_click_bit = std::int16_t(0x8000);
constexpr int output_program_string = 9;
// The output tail stops taking names when fewer bytes than a name and its
// comma would need are left before the end of the command tail.
constexpr int output_tail_reserve = 16;

far_address menu_tree() { return resource_trees()[trees::menu_bar]; }

void play_about_tune() {
    for (int i = 0; i < about_tone_count; ++i)
        gs_escape(tone_escape, 2, about_tone_frequencies[i], about_tone_durations[i]);
}

// The item's place in a group of check-marked items: the old mark goes, the
// new one comes.
void move_check(std::int16_t& marked, std::int16_t item) {
    ws_menu_check(menu_tree(), marked, 0);
    marked = item;
    ws_menu_check(menu_tree(), item, 1);
}

}  // namespace

std::int16_t desk_command(std::int16_t item) {
    if (item != menu_items::about) return 0;
    far_address tree = resource_trees()[trees::about];
    dialog_open(tree);
    // The picture plays the tune and keeps the box open; any other exit closes it.
    while ((ws_dialog_run(tree, 0) & ~double_click_bit) == about_picture) play_about_tune();
    far_write_word(object_field_address(tree, about_ok, object_fields::state), 0);
    dialog_close(tree);
    return 0;
}

void build_output_tail() {
    char* text = reinterpret_cast<char*>(command_tail()) + 1;
    text[0] = 0;
    desk_window* w = top_window();
    if (!w || !w->folder) return;
    copy_text(w->folder->path, text);
    // The name pattern goes: cut just after the last "\".
    char* cut = text;
    for (char* c = text; *c; ++c)
        if (*c == '\\') cut = c + 1;
    *cut = 0;

    char* end = cut;
    const char* last_byte = reinterpret_cast<char*>(command_tail()) + command_tail_size - 1;
    bool first = true;
    for (std::int16_t s = next_selected(screen_tree(), current_root(), 0); s != 0;
         s = next_selected(screen_tree(), current_root(), s)) {
        dir_entry* entry = nullptr;
        std::int16_t is_program = 0;
        item_of_object(current_window(), s, &entry, &is_program);
        if (!entry) continue;
        if (!first) end = append_text(",", end) - 1;
        end = append_text(entry->name, end) - 1;
        first = false;
        if (last_byte - (end + 1) <= output_tail_reserve) break;
    }
}

std::int16_t output_command() {
    build_output_tail();
    copy_text(free_string(output_program_string), program_name());
    // Graphics flag 1: the list goes to the program without a leading blank.
    return run_program(1, 1, -1, -1);
}

std::int16_t show_info(std::int16_t object) {
    dir_entry* entry = nullptr;
    std::int16_t is_program = 0;
    app_entry* app = item_of_object(current_window(), object, &entry, &is_program);
    if (!app) return 0;
    desk_window* w = current_window() ? window_of_handle(current_window()) : nullptr;
    const char* path = w && w->folder ? w->folder->path : nullptr;
    switch (app->kind) {
        case item_kinds::file:
            if (path && entry && file_info(path, entry)) refresh_path_windows(w);
            break;
        case item_kinds::folder:
            if (path && entry) folder_info(path, entry);
            break;
        case item_kinds::disk:
            disk_info(char(icon_of_object()[object].letter & 0xFF));
            break;
        case item_kinds::trash:
            dialog_show_info(resource_trees()[trees::trash_info], trash_info_ok);
            break;
        default:
            break;
    }
    return 0;
}

std::int16_t file_command(std::int16_t item) {
    desk_window* w = top_window();
    std::int16_t s = next_selected(screen_tree(), current_root(), 0);
    switch (item) {
        case menu_items::open:
            return s ? open_item(s) : 0;
        case menu_items::show_info:
            if (s) show_info(s);
            return 0;
        case menu_items::new_folder:
            if (w) new_folder(w);
            return 0;
        case menu_items::close:
            if (w) close_level(w, 0);
            return 0;
        case menu_items::close_window:
            if (w) close_level(w, 1);
            return 0;
        case menu_items::format_disk:
            return s ? format_disk(s) : 0;
        case menu_items::output:
            return output_command();
        case menu_items::quit:
            shell_quit(program_name(), command_tail());
            return 1;
        default:
            return 0;
    }
}

std::int16_t view_command(std::int16_t item) {
    std::uint16_t view = dirs_data().view_mode, sort = dirs_data().sort_key;
    if (item == menu_items::show_icons || item == menu_items::show_text)
        view = std::uint16_t(item - menu_items::show_icons);
    else if (item >= menu_items::sort_by_name && item <= menu_items::sort_by_type)
        sort = std::uint16_t(item - menu_items::sort_by_name);
    bool view_changed = view != dirs_data().view_mode, sort_changed = sort != dirs_data().sort_key;
    if (!view_changed && !sort_changed) return 0;
    if (view_changed) move_check(view_item(), item);
    if (sort_changed) move_check(sort_item(), item);
    set_view(view, sort);
    return 0;
}

namespace {

// The registry entry of the first selected object of the current window,
// with its directory entry and is-program flag; nullptr when nothing is
// selected or the registry knows nothing of it.
app_entry* first_selected_app(dir_entry** entry, std::int16_t* is_program) {
    *entry = nullptr;
    *is_program = 0;
    const std::int16_t s = next_selected(screen_tree(), current_root(), 0);
    return s ? item_of_object(current_window(), s, entry, is_program) : nullptr;
}

// The program Install application registers: the selected file itself
// when it is a program, else the program its entry names; nullptr for
// anything else (the menu keeps the item disabled then).
const char* program_to_install(const app_entry* app, const dir_entry* entry, std::int16_t is_program) {
    if (is_program == 1 && entry) return entry->name;
    return is_program_name(app) ? app->name : nullptr;
}

// After an install icon change: the desktop icons again, and the desktop
// drawn anew.
void rebuild_desktop() {
    place_desktop_icons();
    std::int16_t area[4] = {};
    ws_window_get(0, 4, area);
    redraw_area(0, area[0], area[1], area[2], area[3]);
}

}  // namespace

std::int16_t options_command(std::int16_t item) {
    dir_entry* entry = nullptr;
    std::int16_t is_program = 0;
    app_entry* app = first_selected_app(&entry, &is_program);
    switch (item) {
        case menu_items::install_icon:
            if (app && install_icon_dialog(app)) rebuild_desktop();
            return 0;
        case menu_items::install_application:
            if (app && install_app_dialog(program_to_install(app, entry, is_program), app)) {
                show_busy(1);
                rebuild_windows();
                redraw_windows();
                show_busy(0);
            }
            return 0;
        case menu_items::save_desktop:
            show_busy(1);
            save_window_state();
            config_write(1);  // a failure has been told with its alert; the file stays as it was
            show_busy(0);
            return 0;
        case menu_items::preferences:
            preferences_dialog();
            return 0;
        case menu_items::command_line:
            if (interpreter_command("", "", 0) == 1) return run_program(0, 1, -1, -1);
            return 0;
        default:
            return 0;
    }
}

std::int16_t menu_command(std::int16_t title, std::int16_t item) {
    std::int16_t result = 0;
    switch (title) {
        case menu_items::desk_title:
            result = desk_command(item);
            break;
        case menu_items::file_title:
            result = file_command(item);
            break;
        case menu_items::view_title:
            // Even an item that changed nothing re-sorts and redraws every window.
            result = view_command(item);
            show_busy(1);
            resort_windows();
            rebuild_windows();
            redraw_windows();
            show_busy(0);
            break;
        case menu_items::options_title:
            result = options_command(item);
            break;
        default:
            break;
    }
    ws_menu_title_normal(menu_tree(), title, 1);
    return result;
}
