#include "dragdrop/host_drop.h"

#include "config/registry.h"
#include "dragdrop/drop_actions.h"
#include "dragdrop/hit_test.h"
#include "frame/frame.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

// Everything dropped takes part: hidden and system files and folders too.
constexpr std::uint16_t every_entry = 0x16;

}  // namespace

std::int16_t host_items_dropped(char drive, std::int16_t x, std::int16_t y) {
    tree_object* tree = screen_tree();
    const std::int16_t handle = ws_window_find(x, y);
    std::int16_t ran = 0;
    if (handle != 0) {
        desk_window* w = window_of_handle(handle);
        if (!w || !w->folder) return 0;  // a window of no folder
        const std::int16_t object = find_object_at(tree, w->root, x, y);
        if (object == -1) return 0;  // its frame
        dir_entry* entry = nullptr;
        std::int16_t is_program = 0;
        app_entry* app = object == w->root ? nullptr : item_of_object(handle, object, &entry, &is_program);
        file_operation_result done;
        ran = root_operation(drive, every_entry, w, app, entry, object, done);
        if (ran > 0) refresh_after_copy_into(w, done.destination);
    } else {
        const std::int16_t object = find_object_at(tree, desktop_object, x, y);
        std::int16_t is_program = 0;
        app_entry* app = object > desktop_object ? find_app_for(1, 0, object, nullptr, &is_program) : nullptr;
        if (!app || app->kind != item_kinds::disk) {
            show_alert(1, host_drop_alerts::refused, nullptr);
            return 0;
        }
        file_operation_result done;
        ran = root_operation(drive, every_entry, nullptr, app, nullptr, object, done);
        if (ran > 0) refresh_root_windows(char(icon_of_object()[object].letter & 0xFF));
    }
    // More was dropped than the pools can list: copying part of it would
    // pass for the whole.
    if (ran < 0) show_alert(1, host_drop_alerts::too_many, nullptr);
    return 0;
}
