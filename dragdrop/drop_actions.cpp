#include "dragdrop/drop_actions.h"

#include "config/registry.h"
#include "dragdrop/drag_storage.h"
#include "dragdrop/selection.h"
#include "frame/frame.h"
#include "platform/far_memory.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

// The app_entry and dir_entry of the object a drop landed on; both none
// for a window's background.
app_entry* target_item(std::int16_t window, std::int16_t object, dir_entry** entry) {
    std::int16_t is_program = 0;
    return item_of_object(window, object, entry, &is_program);
}

app_entry* desktop_entry(std::int16_t object) {
    std::int16_t is_program = 0;
    return find_app_for(1, 0, object, nullptr, &is_program);
}

}  // namespace

std::int16_t drop_dispatch(std::int16_t source_window, std::int16_t target_window, std::int16_t target_root,
                           std::int16_t target_object) {
    // Nothing under the release point (the frame of a window): no entry is
    // found, and no operation runs.
    if (target_object == -1) return 0;
    if (source_window != 0) {
        if (target_window != 0)
            drop_to_window(source_window, target_window, target_object);
        else if (target_object == target_root)
            show_alert(1, drop_alerts::items_on_desktop, nullptr);
        else
            drop_to_desktop_icon(source_window, target_object);
    } else if (target_window != 0) {
        drop_disks_to_window(target_window, target_object);
    } else if (target_object != target_root) {
        // Icons released on the desktop's background were moved instead.
        drop_disks_to_desktop_icon(target_object);
    }
    return 0;
}

void drop_to_window(std::int16_t source_window, std::int16_t target_window, std::int16_t target_object) {
    desk_window* source = window_of_handle(source_window);
    desk_window* target = window_of_handle(target_window);
    if (!source || !target || !source->folder || !target->folder) return;
    dir_entry* entry = nullptr;
    app_entry* app = target_item(target_window, target_object, &entry);
    static_cast<void>(app);
    // FIXME: the copy engine is not there yet; this drop is to copy the
    // source's selected entries into the target's folder, or into the folder
    // item it landed on, and report whether an operation ran.
    std::int16_t ok = 0;
    if (!ok) return;
    if (source_window != target_window) deselect_all(source_window);
    refresh_path_windows(target);
}

void drop_to_desktop_icon(std::int16_t source_window, std::int16_t target_object) {
    desk_window* source = window_of_handle(source_window);
    if (!source || !source->folder) return;
    app_entry* app = desktop_entry(target_object);
    static_cast<void>(app);
    // FIXME: the copy and delete engine is not there yet; this drop is to
    // copy the selection into a disk's root or delete it on the trash.
    std::int16_t ok = 0;
    if (ok) refresh_path_windows(source);
}

void drop_disks_to_window(std::int16_t target_window, std::int16_t target_object) {
    desk_window* window = window_of_handle(target_window);
    if (!window || !window->folder) return;
    dir_entry* entry = nullptr;
    app_entry* app = target_item(target_window, target_object, &entry);
    const tree_object* tree = screen_tree();
    // The operation clears the desktop's selection, so the walk ends after
    // the first disk it handled: one disk is copied a drop.
    for (std::int16_t icon = next_selected(tree, desktop_object, 0); icon != 0;
         icon = next_selected(tree, desktop_object, icon)) {
        const app_entry* own = desktop_entry(icon);
        if (!own) continue;
        if (own->kind == item_kinds::trash) {
            show_alert(1, drop_alerts::trash_on_window, nullptr);
            continue;
        }
        if (own->kind != item_kinds::disk) continue;
        if (whole_disk_operation(icon, window, app, entry, target_object)) refresh_path_windows(window);
    }
}

void drop_disks_to_desktop_icon(std::int16_t target_object) {
    app_entry* target = desktop_entry(target_object);
    if (!target) return;
    const tree_object* tree = screen_tree();
    for (std::int16_t icon = next_selected(tree, desktop_object, 0); icon != 0;
         icon = next_selected(tree, desktop_object, icon)) {
        const app_entry* own = desktop_entry(icon);
        if (!own || own == target) continue;   // dropped on itself
        if (own->kind == item_kinds::trash) {
            show_alert(1, drop_alerts::trash_on_icon, nullptr);
            continue;
        }
        if (own->kind != item_kinds::disk) continue;
        if (target->kind == item_kinds::trash) {
            char* drive = dragdrop_data().drive_text;
            drive[0] = char(icon_of_object()[icon].letter & 0xFF);
            drive[1] = 0;
            const std::uint16_t arguments[1] = {near_offset_of(drive)};
            if (show_alert(2, drop_alerts::erase_disk, arguments) != 1) continue;
        }
        whole_disk_operation(icon, nullptr, target, nullptr, target_object);
    }
}
