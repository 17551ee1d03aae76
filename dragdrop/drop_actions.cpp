/*
 * Turns the release of a drag into a file operation. drop_dispatch picks one of four actions by
 * whether the source and the target are a window or the desktop. An action collects what is
 * selected at the source, either as a request built from a folder's entries or by walking the
 * desktop's icons, and looks up the entry behind the target object. The file operation calls do
 * the copying or deleting and report whether anything ran; only then are the affected windows read
 * again. The selection bits in the screen tree are the input, so they must still be set when an
 * action starts.
 */
#include "dragdrop/drop_actions.h"

#include "config/registry.h"
#include "dragdrop/drag_storage.h"
#include "dragdrop/selection.h"
#include "fileops/file_operations.h"
#include "frame/frame.h"
#include "platform/far_memory.h"
#include "platform/text.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

// The app_entry and dir_entry of the object a drop landed on; both none
// for a window's background.
app_entry* target_item(std::int16_t window, std::int16_t object, dir_entry** entry) {
    std::int16_t is_program = 0;
    return item_of_object(window, object, entry, &is_program);
}

// Null when no entry is found for the object, so callers test the result before they read its
// kind.
app_entry* desktop_entry(std::int16_t object) {
    std::int16_t is_program = 0;
    return find_app_for(1, 0, object, nullptr, &is_program);
}

// The letter is the low byte of the icon record's word. The object indexes the table unchecked
// here; drive_of_target adds the range test.
char drive_of_icon(std::int16_t icon) { return char(icon_of_object()[icon].letter & 0xFF); }

}  // namespace

void refresh_after_copy_into(desk_window* target, const char* destination) {
    refresh_path_windows(target);
    refresh_windows_of_path(destination);
}

char drive_of_target(std::int16_t object) {
    return object >= 0 && object < screen_tree_size ? drive_of_icon(object) : 0;
}

// An entry whose object number lies outside the tree is passed over before its state is read, so
// the number never indexes past the tree. With nothing selected the request gets no items from
// here.
void request_from_selection(file_operation_request& request, const folder_list* list) {
    request_from_folder(request, list);
    const tree_object* tree = screen_tree();
    for (const dir_entry* e = list->entries; e; e = e->next)
        if (e->object >= 0 && e->object < screen_tree_size && (tree[e->object].state & object_states::selected))
            add_operation_item(request, e);
}

// For drive D the buffer becomes D:\*.*, six characters and the terminator, which fills the seven
// bytes of root_path exactly. A longer pattern would need a larger field.
void refresh_root_windows(char drive) {
    char* path = dragdrop_data().root_path;
    path[0] = drive;
    path[1] = 0;
    append_text(":\\*.*", path);
    refresh_windows_of_path(path);
}

// An alert argument is a 16-bit near offset, so the text must sit in storage that outlives this
// call; a local array would be gone before the alert reads it.
std::uint16_t drive_text_argument(char drive) {
    char* text = dragdrop_data().drive_text;
    text[0] = drive;
    text[1] = 0;
    return near_offset_of(text);
}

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
    file_operation_request request;
    // This has to come before deselect_all: the request finds its entries by their selected bits,
    // and cleared bits would leave it without items.
    request_from_selection(request, source->folder);
    const file_operation_result done = copy_to_folder(request, target->folder->path, app, entry);
    if (!done.ran) return;
    // Items dropped on a folder item of their own window have equal source and target handles;
    // that window is then only read again through the refresh below.
    if (source_window != target_window) deselect_all(source_window);
    refresh_after_copy_into(target, done.destination);
}

void drop_to_desktop_icon(std::int16_t source_window, std::int16_t target_object) {
    desk_window* source = window_of_handle(source_window);
    if (!source || !source->folder) return;
    app_entry* app = desktop_entry(target_object);
    file_operation_request request;
    request_from_selection(request, source->folder);
    if (!operation_for_icon(request, app, drive_of_target(target_object)).ran) return;
    // The source folder is read again whatever the icon was, since the trash takes items out of
    // it. A disk's root is refreshed as well only when the icon is a disk.
    refresh_path_windows(source);
    if (app && app->kind == item_kinds::disk) refresh_root_windows(drive_of_icon(target_object));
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
        // The trash can be among the selected icons. It is refused with an alert and the walk goes
        // on, so a disk selected after it is still copied.
        if (own->kind == item_kinds::trash) {
            show_alert(1, drop_alerts::trash_on_window, nullptr);
            continue;
        }
        if (own->kind != item_kinds::disk) continue;
        file_operation_result done;
        if (whole_disk_operation(icon, window, app, entry, target_object, done))
            refresh_after_copy_into(window, done.destination);
    }
}

void drop_disks_to_desktop_icon(std::int16_t target_object) {
    // A release on an object without an entry ends here. Otherwise the pointer is kept for the
    // whole walk, to recognise the target when it is itself one of the selected icons.
    app_entry* target = desktop_entry(target_object);
    if (!target) return;
    const tree_object* tree = screen_tree();
    for (std::int16_t icon = next_selected(tree, desktop_object, 0); icon != 0;
         icon = next_selected(tree, desktop_object, icon)) {
        const app_entry* own = desktop_entry(icon);
        if (!own || own == target) continue;  // dropped on itself
        if (own->kind == item_kinds::trash) {
            show_alert(1, drop_alerts::trash_on_icon, nullptr);
            continue;
        }
        if (own->kind != item_kinds::disk) continue;
        const bool erase = target->kind == item_kinds::trash;
        // An archive's disk is refused before its erasing is confirmed.
        if (erase && !refuse_write_protected(drive_of_icon(icon))) continue;
        if (erase) {
            // The second line says whether the disk's contents are erased or
            // go into the host's trash.
            const char drive = drive_of_icon(icon);
            const std::int16_t note = deletes_go_to_trash(drive) ? drop_alerts::goes_to_trash : drop_alerts::is_erased;
            // The order is that of the alert's texts: the drive letter first, then the line about
            // what happens to the contents.
            const std::uint16_t arguments[2] = {drive_text_argument(drive), near_offset_of(free_string(note))};
            // Any other button leaves this disk alone and goes on to the next selected icon. As no
            // operation has cleared the selection yet, a second selected disk brings up the
            // question again.
            if (show_alert(2, drop_alerts::erase_disk, arguments) != 1) continue;
        }
        file_operation_result done;
        // Zero means nothing ran, so no window needs reading. After A is dropped on C the windows
        // on C's root are refreshed; after A is dropped on the trash, those on A's root.
        if (!whole_disk_operation(icon, nullptr, target, nullptr, target_object, done)) continue;
        // The windows on the root that was copied into, or erased.
        refresh_root_windows(drive_of_icon(erase ? icon : target_object));
    }
}

void drop_selection_on_trash() {
    const tree_object* tree = screen_tree();
    std::int16_t trash = 0;
    // The last child's next link leads back to the parent, so the comparison with desktop_object
    // ends the walk; it also covers a desktop without icons. The first trash icon found is used.
    for (std::int16_t c = tree[desktop_object].first_child; c > desktop_object && !trash; c = tree[c].next) {
        const app_entry* e = desktop_entry(c);
        if (e && e->kind == item_kinds::trash) trash = c;
    }
    if (!trash) return;
    const std::int16_t window = current_window();
    // A current window takes precedence over the desktop: with nothing selected in it the function
    // returns, and icons selected on the desktop stay untouched.
    if (window != 0) {
        desk_window* w = window_of_handle(window);
        if (w && next_selected(tree, w->root, 0) != 0) drop_to_desktop_icon(window, trash);
        return;
    }
    if (next_selected(tree, desktop_object, 0) != 0) drop_disks_to_desktop_icon(trash);
}
