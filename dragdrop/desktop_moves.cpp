/*
 * Puts dropped icons down on the desktop grid, walking the selected children in the same link
 * order as collect_drag_points, so that the i-th selected icon meets the i-th point.
 */
#include "config/config_storage.h"
#include "config/desktop_icons.h"
#include "dragdrop/drag.h"
#include "dragdrop/drag_storage.h"
#include "windows/window_life.h"

void move_desktop_icons(tree_object* tree, std::int16_t parent, std::int16_t box_x, std::int16_t box_y,
                        const std::int16_t* points) {
    const std::int16_t cell_w = icon_cell_width(), cell_h = icon_cell_height();
    int i = 0;
    for (std::int16_t c = tree[parent].first_child; c > parent && i < drag_point_limit; c = tree[c].next) {
        if (!(tree[c].state & object_states::selected)) continue;
        tree_object& icon = tree[c];
        const std::int16_t old_x = icon.x, old_y = icon.y;
        snap_to_grid(std::int16_t(box_x + points[2 * i]), std::int16_t(box_y + points[2 * i + 1]), &icon.x, &icon.y);
        // Counts selected icons only, since the others have no point.
        ++i;
        // Only entries with a desktop place stand for an object; the others'
        // object field means nothing and may hold any number.
        for (app_entry* e = registry(); e; e = e->next) {
            if (!(e->flags & app_flags::desktop) || e->object != c) continue;
            e->x = icon.x;
            e->y = icon.y;
        }
        // The tree already holds the new place, so redrawing the old cell shows what lies there
        // without the icon.
        redraw_area(0, old_x, old_y, cell_w, cell_h);
        redraw_area(0, icon.x, icon.y, cell_w, cell_h);
    }
}
