#include "dirs/dirs.h"
#include "dragdrop/drop_actions.h"
#include "dragdrop/selection.h"
#include "windows/screen_tree.h"

std::int16_t whole_disk_operation(std::int16_t icon, desk_window* window, app_entry* entry, dir_entry* target_entry,
                                  std::int16_t target_object) {
    const char letter = char(icon_of_object()[icon].letter & 0xFF);
    if (letter < 'A' || letter > 'P') return 0;   // an icon without a drive
    // The root as letter:\*.*, folders too; hidden and system files are not
    // listed, so they are neither copied nor erased.
    folder_list* list = folder_list_get(letter, "", "*", "*", folder_attribute);
    if (!list) return 0;
    read_folder(list);
    std::int16_t result = 0;
    if (list->entries) {
        // Every entry stands for the tree's root, selected for the operation.
        for (dir_entry* e = list->entries; e; e = e->next) e->object = screen_root;
        tree_object* tree = screen_tree();
        tree[screen_root].state = object_states::selected;
        // FIXME: the copy and delete engine is not there yet; this is to copy
        // the list into the window's folder, or hand it to the target icon.
        static_cast<void>(window);
        static_cast<void>(entry);
        static_cast<void>(target_entry);
        static_cast<void>(target_object);
        tree[screen_root].state = 0;
    }
    folder_list_release(list);
    deselect_all(0);
    return result;
}
