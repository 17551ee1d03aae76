#include "config/config_storage.h"
#include "dirs/dirs.h"
#include "frame/frame.h"
#include "platform/dos_calls.h"
#include "platform/rect.h"
#include "platform/text.h"
#include "platform/window_calls.h"
#include "windows/object_state.h"
#include "windows/screen_tree.h"
#include "windows/views.h"
#include "windows/views_storage.h"
#include "windows/window_life.h"

namespace {

constexpr std::uint16_t list_folders = 0x10;
constexpr std::int16_t close_a_window_alert = 34, folder_too_large_alert = 35;

bool is_object(std::int16_t object) { return object >= desktop_object && object <= last_item_object; }

}  // namespace

void zoom_open(std::int16_t opening, std::int16_t handle, std::int16_t icon_object, std::int16_t x, std::int16_t y,
               std::int16_t w, std::int16_t h) {
    snap_window_position(x, y);
    rect outline{x, y, w, h};
    // An origin restored from the configuration may name no object; the
    // window still opens, only without the effect.
    if (is_object(icon_object)) {
        rect root = object_rect(screen_tree(), current_root());
        rect small = object_rect(screen_tree(), icon_object);
        small.x = std::int16_t(small.x + root.x);
        small.y = std::int16_t(small.y + root.y);
        ws_expand_effect(small, outline);
        set_object_state(current_window(), screen_tree(), current_root(), icon_object, root, object_states::selected, 0,
                         1);
    }
    if (opening == 1) ws_window_open(handle, outline);
    active_handle() = handle;
}

void zoom_close(std::int16_t closing, std::int16_t handle, std::int16_t x, std::int16_t y) {
    rect work;
    ws_window_get_rect(handle, 4, work);
    if (closing == 1) ws_window_close(handle);
    ws_contract_effect(rect{x, y, icon_cell_width(), icon_cell_height()}, work);
}

void toggle_full(std::int16_t handle) {
    rect current, previous, full;
    ws_window_get_rect(handle, 5, current);
    ws_window_get_rect(handle, 6, previous);
    ws_window_get_rect(handle, 7, full);
    if (rect_equal(current, full)) {
        ws_window_set_rect(handle, 5, previous);
        ws_contract_effect(previous, full);
    } else {
        ws_expand_effect(current, full);
        ws_window_set_rect(handle, 5, full);
    }
}

void tell_if_partial(desk_window* window) {
    const folder_list* f = window->folder;
    if (!folder_list_is_partial(f)) {
        window->told_partial = 0;
        return;
    }
    if (window->told_partial) return;
    window->told_partial = 1;
    if (f->found > dir_entry_pool_size) {
        const std::uint16_t arguments[3] = {f->found, std::uint16_t(dir_entry_pool_size), std::uint16_t(f->count)};
        show_alert(1, folder_too_large_alert, arguments);
    } else {
        const std::uint16_t arguments[2] = {std::uint16_t(f->count), f->found};
        show_alert(1, close_a_window_alert, arguments);
    }
}

std::int16_t show_folder(desk_window* window, std::int16_t opening, std::int16_t icon_object, char drive,
                         const char* folder, const char* name, const char* extension, const rect& outline) {
    show_busy(1);
    window->folder = folder_list_get(drive, folder, name, extension, list_folders);
    follow_window_folder(window);
    // All five lists taken cannot happen with four windows and one temporary
    // listing; should it, the window shows nothing rather than failing.
    std::uint16_t result = window->folder ? read_folder(window->folder) : dos_error_codes::no_more_files;
    // A folder that cannot be searched is never shown as an empty one.
    if (folder_read_failed(window->folder, result)) {
        folder_list_release(window->folder);
        window->folder = nullptr;
        follow_window_folder(window);
        show_busy(0);
        ws_error_alert(result);
        return 0;
    }
    format_title(window);
    format_info_line(window);
    ws_window_set_address(window->handle, 2, far_address_of(window->title));
    ws_window_set_address(window->handle, 3, far_address_of(window->info));
    // A window restored without an origin (a configuration written by hand)
    // still opens, only without the effect: left unopened, it could be
    // neither seen nor closed and would hold its record for good.
    if (icon_object > 0 || opening == 1) {
        zoom_open(opening, window->handle, icon_object, outline.x, outline.y, outline.w, outline.h);
        if (opening == 1) window_to_top(window);
    }
    set_current_window(window->handle, 1);
    if (opening != 1) post_redraw(window->handle, outline);
    show_busy(0);
    tell_if_partial(window);
    return 1;
}

std::int16_t show_path_in_window(desk_window* window, std::int16_t icon_object, char drive, const char* folder,
                                 const char* name, const char* extension) {
    rect work;
    ws_window_get_rect(window->handle, 4, work);
    char* path = views_data().path_copy;
    join_path(drive, folder, name, extension, path);
    const bool same = window->folder && texts_equal(window->folder->path, path);
    if (std::uint16_t error = folder_unreadable(drive, folder)) {
        // Another folder that cannot be read leaves the window as it was.
        if (!same) {
            ws_error_alert(error);
            return 0;
        }
        // The folder shown has gone: show the drive's root, or close the
        // window when that cannot be read either.
        folder = "";
        name = "*";
        extension = "*";
        join_path(drive, folder, name, extension, path);
        if ((error = folder_unreadable(drive, folder)) != 0) {
            ws_error_alert(error);
            close_window(window);
            return 0;
        }
    }
    // Another folder in the window is news of its own; the same one read
    // again (Escape) is not told twice.
    if (!same) window->told_partial = 0;
    if (window->folder) folder_list_release(window->folder);
    window->folder = nullptr;
    if (!show_folder(window, 0, icon_object, drive, folder, name, extension, work)) close_window(window);
    return 0;
}
