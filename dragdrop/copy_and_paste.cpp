/*
 * Keeps one copied selection in the drag and drop storage and later hands it to the same
 * operations a drop uses. Copying from a window stores the folder's search path and the item
 * names; copying from the desktop stores a drive letter, and `kind` tells the two apart. Pasting
 * branches first on where it goes, the current window or a disk icon, and then on that kind. Item
 * names are turned into a fresh file_operation_request for each paste, and the windows showing the
 * destination are refreshed only after the operation ran.
 */
#include "dragdrop/copy_and_paste.h"

#include "config/config_storage.h"
#include "config/registry.h"
#include "dirs/dirs.h"
#include "dragdrop/drag_storage.h"
#include "dragdrop/drop_actions.h"
#include "fileops/file_operations.h"
#include "frame/frame_storage.h"
#include "platform/text.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

// As a find first mask this reports folders along with ordinary files, so copied folders are
// matched by name too.
constexpr std::uint16_t list_folders = 0x10;

copied_selection& copied() { return dragdrop_data().copied; }

// The one selected object under `parent`; 0 when none or several are.
std::int16_t only_selected(std::int16_t parent) {
    const tree_object* tree = screen_tree();
    // A second search, starting after the first hit, is what tells one selected object from
    // several.
    const std::int16_t first = next_selected(tree, parent, 0);
    if (first == 0 || next_selected(tree, parent, first) != 0) return 0;
    return first;
}

app_entry* desktop_icon_entry(std::int16_t object) {
    std::int16_t is_program = 0;
    return find_app_for(1, 0, object, nullptr, &is_program);
}

char drive_of(const app_entry* disk, std::int16_t object) {
    return disk->drive ? char(disk->drive) : drive_of_target(object);
}

bool take_window_items(const desk_window* w) {
    // The terminator needs a place too, so a path of exactly copied_path_size characters is
    // refused.
    if (!w->folder || text_length(w->folder->path) >= copied_path_size) return false;
    copied_selection& c = copied();
    const tree_object* tree = screen_tree();
    std::int16_t count = 0;
    // The range test stands before the state test because an entry without a screen object has -1
    // there, which must not index the tree.
    for (const dir_entry* e = w->folder->entries; e && count < copied_names_limit; e = e->next)
        if (e->object >= first_item_object && e->object <= last_item_object &&
            (tree[e->object].state & object_states::selected))
            copy_text(e->name, c.names[count++]);
    // With a count of 0 no name was written above, so an earlier copy is still whole.
    if (count == 0) return false;
    c.count = count;
    copy_text(w->folder->path, c.folder);
    c.kind = copied_kinds::window_items;
    return true;
}

bool take_disk() {
    const tree_object* tree = screen_tree();
    for (std::int16_t icon = next_selected(tree, desktop_object, 0); icon != 0;
         icon = next_selected(tree, desktop_object, icon)) {
        const app_entry* e = desktop_icon_entry(icon);
        // Selected icons that are not disks are passed over; the first disk found ends the search,
        // as one drive letter is kept.
        if (!e || e->kind != item_kinds::disk) continue;
        copied().drive = drive_of(e, icon);
        copied().kind = copied_kinds::disks;
        return true;
    }
    return false;
}

// The copied items as they are in their folder now. An item gone since is
// asked for by its name alone, and the copy meets the disk system's error
// for it. false when no folder list is free.
bool request_from_copied(file_operation_request& request) {
    const copied_selection& c = copied();
    char drive = 0, folder[65], name[9], extension[4];
    split_path(c.folder, &drive, folder, name, extension);
    folder_list* list = folder_list_get(drive, folder, name, extension, list_folders);
    if (!list) return false;
    // The result is not needed: if the folder cannot be read the list is empty, and each name goes
    // into the request by the second way below.
    read_folder(list);
    request_from_folder(request, list);
    for (std::int16_t i = 0; i < c.count; ++i) {
        const dir_entry* found = nullptr;
        for (const dir_entry* e = list->entries; e && !found; e = e->next)
            if (texts_equal(e->name, c.names[i])) found = e;
        if (found) {
            add_operation_item(request, found);
        } else if (request.count < operation_item_limit) {
            // This writes to the array directly, hence the limit test in the condition. The slot
            // is cleared first, so only the name carries anything over.
            operation_item& item = request.items[request.count++];
            item = {};
            copy_text(c.names[i], item.name);
        }
    }
    folder_list_release(list);
    return true;
}

// Into a window: the one folder item selected there takes the copy, else
// the window's folder.
std::int16_t paste_into_window(desk_window* w) {
    if (!w->folder) return 0;
    const std::int16_t object = only_selected(w->root);
    dir_entry* entry = nullptr;
    std::int16_t is_program = 0;
    // With no item or several selected, `app` and `entry` both stay nullptr, and the copy is aimed
    // at the window's own folder.
    app_entry* app = object ? item_of_object(w->handle, object, &entry, &is_program) : nullptr;
    file_operation_result done;
    if (copied().kind == copied_kinds::disks) {
        if (!disk_root_operation(copied().drive, w, app, entry, object, done)) return 0;
    } else {
        file_operation_request request;
        if (!request_from_copied(request)) return 0;
        done = copy_to_folder(request, w->folder->path, app, entry);
        if (!done.ran) return 0;
    }
    // The refresh goes by the destination the operation reported, since a selected item may have
    // taken the copy instead of the window's folder.
    refresh_after_copy_into(w, done.destination);
    return 1;
}

// Onto the one disk icon selected on the desktop: into its root.
std::int16_t paste_onto_disk() {
    const std::int16_t icon = only_selected(desktop_object);
    app_entry* app = icon ? desktop_icon_entry(icon) : nullptr;
    if (!app || app->kind != item_kinds::disk) return 0;
    const char target = drive_of(app, icon);
    file_operation_result done;
    if (copied().kind == copied_kinds::disks) {
        if (copied().drive == target) return 0;  // a disk onto itself, as a drop on itself
        if (!disk_root_operation(copied().drive, nullptr, app, nullptr, icon, done)) return 0;
    } else {
        file_operation_request request;
        if (!request_from_copied(request)) return 0;
        if (!operation_for_icon(request, app, target).ran) return 0;
    }
    refresh_root_windows(target);
    return 1;
}

}  // namespace

// Window handle 0 stands for the desktop. A current window that window_of_handle does not know
// takes nothing; it does not fall back to the desktop icons.
std::int16_t copy_selection() {
    const std::int16_t window = current_window();
    if (window != 0) {
        const desk_window* w = window_of_handle(window);
        return w && take_window_items(w) ? 1 : 0;
    }
    return take_disk() ? 1 : 0;
}

// Nothing here clears the copied selection, so the same items can be pasted again elsewhere.
std::int16_t paste_selection() {
    if (copied().kind == copied_kinds::nothing) return 0;
    const std::int16_t window = current_window();
    if (window == 0) return paste_onto_disk();
    desk_window* w = window_of_handle(window);
    return w ? paste_into_window(w) : 0;
}
