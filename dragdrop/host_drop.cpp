#include "dragdrop/host_drop.h"

#include "config/registry.h"
#include "dirs/dirs.h"
#include "dragdrop/hit_test.h"
#include "fileops/file_operations.h"
#include "frame/frame.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

// Everything dropped takes part: hidden and system files and folders too.
constexpr std::uint16_t every_entry = 0x16;

// The windows that show the root of a drive, read again.
void refresh_root_windows(char drive) {
    for (int i = 0; i < desk_window_count; ++i) {
        desk_window* w = &desk_windows()[i];
        if (w->handle == 0 || !w->folder) continue;
        const char* p = w->folder->path;
        if ((p[0] & ~0x20) == (drive & ~0x20) && texts_equal(p + 1, ":\\*.*")) {
            refresh_path_windows(w);
            return;   // it re-reads every window of the same path
        }
    }
}

// The copy into what lies at (x, y). -> 1 when an operation ran.
std::int16_t copy_dropped(folder_list* source, std::int16_t x, std::int16_t y) {
    tree_object* tree = screen_tree();
    const std::int16_t handle = ws_window_find(x, y);
    if (handle != 0) {
        desk_window* w = window_of_handle(handle);
        if (!w || !w->folder) return 0;   // a window of no folder, or its frame
        const std::int16_t object = find_object_at(tree, w->root, x, y);
        if (object == -1) return 0;
        dir_entry* entry = nullptr;
        std::int16_t is_program = 0;
        app_entry* app = object == w->root ? nullptr : item_of_object(handle, object, &entry, &is_program);
        const std::int16_t ran = copy_to_folder(source, w->folder->path, app, entry);
        if (ran) refresh_path_windows(w);
        return ran;
    }
    const std::int16_t object = find_object_at(tree, desktop_object, x, y);
    std::int16_t is_program = 0;
    app_entry* app = object > desktop_object ? find_app_for(1, 0, object, nullptr, &is_program) : nullptr;
    if (!app || app->kind != item_kinds::disk) {
        show_alert(1, host_drop_alerts::refused, nullptr);
        return 0;
    }
    const std::int16_t ran = operation_for_icon(source, app, object);
    if (ran) refresh_root_windows(char(icon_of_object()[object].letter & 0xFF));
    return ran;
}

}  // namespace

std::int16_t host_items_dropped(char drive, std::int16_t x, std::int16_t y) {
    folder_list* list = folder_list_get(drive, "", "*", "*", every_entry);
    if (!list) return 0;
    read_folder(list);
    if (list->entries) {
        // Every entry stands for the tree's root, selected for the copy, as
        // for a whole disk.
        for (dir_entry* e = list->entries; e; e = e->next) e->object = screen_root;
        tree_object* tree = screen_tree();
        tree[screen_root].state |= object_states::selected;
        copy_dropped(list, x, y);
        tree[screen_root].state &= std::uint16_t(~object_states::selected);
    }
    folder_list_release(list);
    return 0;
}
