#pragma once
// The test program's object trees, built in its own memory with the
// services' record layouts and linked with ws_object_add.
#include <cstdint>

#include "platform/far_memory.h"

namespace menu_objects {
// Titles and their items; the boxes hold the items in this order.
constexpr int desk_title = 3, file_title = 4, windows_title = 5;
constexpr int about = 8;
constexpr int dialog = 10, alert = 11, error_alert = 12, disabled = 13, checked = 14, quit = 15;
constexpr int new_window = 17, busy = 18, arrow = 19, hide = 20, show = 21, effects = 22;
}  // namespace menu_objects

namespace dialog_objects {
constexpr int heading = 1, name = 2, number = 3, group = 4, red = 5, green = 6, blue = 7, touch = 8, ok = 9,
              cancel = 10;
}  // namespace dialog_objects

namespace desktop_objects {
constexpr int background = 1, drawn = 2;
}

struct app_trees {
    far_address menu = 0, dialog = 0, desktop = 0;
    far_address name_text = 0, number_text = 0;  // the dialog's field buffers
};

// Builds the three trees for a screen of `width` by `height` pixels with
// character cells of `cell_w` by `cell_h`. `desktop_look` is the box value
// the services hand out for the desktop; `draw_entry` the far address of the
// program's drawing entry for the type 24 object.
app_trees build_trees(int width, int height, int cell_w, int cell_h, std::uint32_t desktop_look,
                      far_address draw_entry);
