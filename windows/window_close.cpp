#include "config/config_storage.h"
#include "dirs/dirs.h"
#include "frame/frame.h"
#include "platform/rect.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

namespace {

// Splits the window's path into the shared path buffers; false when the
// window lists nothing.
bool split_window_path(const desk_window* window) {
    if (!window->folder) return false;
    views_storage& v = views_data();
    split_path(window->folder->path, &v.drive, v.folder, v.name, v.extension);
    return true;
}

// Where a shrink toward the middle of the work area ends.
void middle_of_work_area(std::int16_t handle, std::int16_t& x, std::int16_t& y) {
    rect work;
    ws_window_get_rect(handle, 4, work);
    x = std::int16_t(work.x + work.w / 2 - icon_cell_width() / 2);
    y = std::int16_t(work.y + work.h / 2 - icon_cell_height() / 2);
}

}  // namespace

void refresh_top_window() {
    desk_window* w = top_window();
    if (w && split_window_path(w)) {
        active_handle() = w->handle;
        views_storage& v = views_data();
        show_path_in_window(w, 0, v.drive, v.folder, v.name, v.extension);
        return;
    }
    active_handle() = 0;
    set_current_window(0, 1);
}

std::int16_t close_window(desk_window* window) {
    std::int16_t origin = window->origin_object;
    std::int16_t x, y;
    if (origin >= desktop_object && origin <= last_item_object) {
        // The stored position of the icon, relative to its parent (object 1
        // sits at the screen's origin).
        x = screen_tree()[origin].x;
        y = screen_tree()[origin].y;
    } else {
        middle_of_work_area(window->handle, x, y);
    }
    zoom_close(1, window->handle, x, y);
    if (window->folder) folder_list_release(window->folder);
    window->folder = nullptr;
    window_free(window);
    refresh_top_window();
    // The entries it held are free again: lists the pool cut short can now
    // be read whole.
    for (std::int16_t depth = 4; depth >= 1; --depth)
        if (desk_window* w = window_at_depth(depth); w && w->handle != 0 && folder_list_is_partial(w->folder))
            refresh_path_windows(w);
    return 0;
}

std::int16_t show_parent(desk_window* window, char drive, const char* folder, const char* name, const char* extension) {
    std::int16_t x, y;
    middle_of_work_area(window->handle, x, y);
    zoom_close(0, window->handle, x, y);
    show_path_in_window(window, 0, drive, folder, name, extension);
    return 0;
}

std::int16_t close_level(desk_window* window, std::int16_t whole) {
    show_busy(1);
    views_storage& v = views_data();
    if (!split_window_path(window)) {
        close_window(window);
    } else {
        if (whole == 1) v.folder[0] = 0;
        if (v.folder[0] == 0) {
            close_window(window);
        } else {
            char* cut = v.folder;
            for (char* p = v.folder; *p; ++p)
                if (*p == '\\') cut = p;
            *cut = 0;  // a folder without "\" becomes the root
            show_parent(window, v.drive, v.folder, v.name, v.extension);
        }
    }
    show_busy(0);
    return 0;
}

void refresh_path_windows(desk_window* window) {
    if (!window || !window->folder) return;
    refresh_windows_of_path(window->folder->path);
}

void refresh_windows_of_path(const char* search_path) {
    char* path = views_data().path_copy;
    // No window's path is longer than its buffer: none shows a longer one.
    if (text_length(search_path) >= sizeof views_storage::path_copy) return;
    show_busy(1);
    copy_text(search_path, path);
    desk_window* unreadable[desk_window_count] = {};
    int unreadable_count = 0;
    std::uint16_t error = 0;
    for (std::int16_t depth = 4; depth >= 1; --depth) {
        desk_window* w = window_at_depth(depth);
        if (!w || w->handle == 0 || !w->folder || !texts_equal(w->folder->path, path)) continue;
        follow_window_folder(w);
        std::uint16_t result = read_folder(w->folder);
        if (folder_read_failed(w->folder, result)) {
            unreadable[unreadable_count++] = w;
            error = result;
            continue;
        }
        set_current_window(w->handle, 1);
        format_info_line(w);
        ws_window_set_address(w->handle, 3, far_address_of(w->info));
        rect work;
        ws_window_get_rect(w->handle, 4, work);
        post_redraw(w->handle, work);
    }
    show_busy(0);
    // The folder can no longer be read (gone on the host since): its windows
    // close with the disk system's error rather than show it empty.
    if (unreadable_count) {
        ws_error_alert(error);
        for (int i = 0; i < unreadable_count; ++i) close_window(unreadable[i]);
    }
    for (std::int16_t depth = 4; depth >= 1; --depth)
        if (desk_window* w = window_at_depth(depth); w && w->handle != 0 && w->folder) tell_if_partial(w);
}
