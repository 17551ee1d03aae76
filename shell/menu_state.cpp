#include "shell/menu_state.h"

#include "config/config_storage.h"
#include "config/registry.h"
#include "frame/frame_storage.h"
#include "launch/diskette_drive.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"

namespace menu_lists {
using namespace menu_items;
const std::int16_t always_off[] = {20, 24, 31, 39, 0};
const std::int16_t program_file[] = {format_disk, install_icon, 0};
const std::int16_t document_file[] = {format_disk, install_icon, install_application, 0};
const std::int16_t folder[] = {output, format_disk, install_icon, install_application, 0};
const std::int16_t formattable_disk[] = {output, install_application, 0};
const std::int16_t other_disk[] = {format_disk, output, install_application, 0};
const std::int16_t trash[] = {open, output, format_disk, install_icon, install_application, 0};
const std::int16_t nothing_selected[] = {open, show_info, format_disk, install_icon, install_application, 0};
const std::int16_t no_window[] = {new_folder, close, close_window, 0};
const std::int16_t window[] = {new_folder,   close,        close_window, show_icons,   show_text,
                               sort_by_name, sort_by_date, sort_by_size, sort_by_type, 0};
const std::int16_t several_selected[] = {open, install_icon, format_disk, show_info, 0};
}  // namespace menu_lists

void disable_items(far_address menu_tree, const std::int16_t* list, std::int16_t on) {
    for (; *list != 0; ++list) ws_menu_enable(menu_tree, *list, on);
}

namespace {

// The list an object of this entry rules out.
const std::int16_t* list_for(const app_entry* entry, std::int16_t is_program) {
    switch (entry->kind) {
        case item_kinds::file:
            return is_program == 1 || is_program_name(entry) ? menu_lists::program_file : menu_lists::document_file;
        case item_kinds::folder:
            return menu_lists::folder;
        case item_kinds::disk:
            // Disk icon 1 stands for a disk that can be formatted, but Install
            // icon can give it to a hard disk: the drive must be a diskette too.
            return entry->icon == 1 && drive_is_diskette(char(entry->drive)) ? menu_lists::formattable_disk
                                                                             : menu_lists::other_disk;
        case item_kinds::trash:
            return menu_lists::trash;
        default:
            return nullptr;
    }
}

}  // namespace

void update_menu_state(far_address menu_tree) {
    for (std::int16_t i = menu_items::first_ruled; i <= menu_items::last_ruled; ++i) ws_menu_enable(menu_tree, i, 1);
    disable_items(menu_tree, menu_lists::always_off, 0);

    std::int16_t count = 0;
    for (std::int16_t s = next_selected(screen_tree(), current_root(), 0); s != 0;
         s = next_selected(screen_tree(), current_root(), s)) {
        ++count;
        dir_entry* entry = nullptr;
        // On the desktop the flag is left as it is: start it at 0.
        std::int16_t is_program = 0;
        app_entry* app = item_of_object(current_window(), s, &entry, &is_program);
        // An item the registry knows nothing about is no program, disk or
        // trash: it is treated as a document.
        const std::int16_t* list = app ? list_for(app, is_program) : menu_lists::document_file;
        if (list) disable_items(menu_tree, list, 0);
    }

    if (top_window())
        disable_items(menu_tree, menu_lists::window, 1);
    else
        disable_items(menu_tree, menu_lists::no_window, 0);

    if (count > 1)
        disable_items(menu_tree, menu_lists::several_selected, 0);
    else if (count == 0)
        disable_items(menu_tree, menu_lists::nothing_selected, 0);
}
