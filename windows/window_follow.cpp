// Windows that follow their folders on the host: the window services are
// told which folder each window shows (attribute 17) and send message 29
// when it has changed there; the window is then read again in place.
#include "dirs/dirs.h"
#include "frame/frame_storage.h"
#include "platform/far_memory.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

namespace {

constexpr std::int16_t folder_attribute_code = 17;
constexpr int most_items = last_item_object - first_item_object + 1;

// The names of the window's selected items, kept across a read: only items
// shown have objects, so there are at most as many as item objects.
struct kept_selection {
    int count;
    char names[most_items][13];
};

bool is_selected(const dir_entry* e) {
    return e->object >= first_item_object && e->object <= last_item_object &&
           (screen_tree()[e->object].state & object_states::selected);
}

void keep_selection(const desk_window* w, kept_selection& kept) {
    kept.count = 0;
    for (const dir_entry* e = w->folder->entries; e && kept.count < most_items; e = e->next)
        if (is_selected(e)) copy_text(e->name, kept.names[kept.count++]);
}

// The items shown again under a kept name are selected again; the redraw
// the read posted shows them so.
void restore_selection(const desk_window* w, const kept_selection& kept) {
    for (const dir_entry* e = w->folder->entries; e; e = e->next) {
        if (e->object < first_item_object || e->object > last_item_object) continue;
        for (int i = 0; i < kept.count; ++i)
            if (texts_equal(e->name, kept.names[i])) {
                screen_tree()[e->object].state |= object_states::selected;
                break;
            }
    }
}

}  // namespace

void follow_window_folder(const desk_window* window) {
    far_address path = window->folder ? far_address_of(window->folder->path) : 0;
    ws_window_set_address(window->handle, folder_attribute_code, path);
}

void folder_changed_on_host(std::int16_t handle) {
    desk_window* w = window_of_handle(handle);
    if (!w || !w->folder) return;
    const std::int16_t current = current_window();
    // Only the current window holds a selection.
    kept_selection kept;
    kept.count = 0;
    if (current == handle) keep_selection(w, kept);
    views_storage& v = views_data();
    split_path(w->folder->path, &v.drive, v.folder, v.name, v.extension);
    show_path_in_window(w, 0, v.drive, v.folder, v.name, v.extension);
    // A root that can no longer be read has closed the window.
    if (w->handle != handle || !w->folder) return;
    if (kept.count) restore_selection(w, kept);
    set_current_window(current, 0);
}
