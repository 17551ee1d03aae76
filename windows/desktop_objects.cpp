/*
 * Rebuilds the desktop's icons from the registry list. The old icon objects are freed first, so
 * their numbers can be taken again in registry order. Each placed entry gets a tree object whose
 * spec points to that object's own icon descriptor, and the drives met on the way are collected
 * for the services.
 */
#include "windows/desktop_objects.h"

#include "config/config_storage.h"
#include "config/icon_file.h"
#include "platform/drawing.h"
#include "platform/window_calls.h"
#include "windows/screen_tree.h"

std::int16_t place_desktop_icons() {
    config_storage& c = config_data();
    const screen_metrics& m = metrics();
    tree_object* tree = screen_tree();
    root_reset(desktop_object, 0, 0, m.width, m.height);
    const std::uint16_t* global = ws_lists().global;
    tree[desktop_object].spec = std::uint32_t(global[3]) | (std::uint32_t(global[4]) << 16);

    std::uint16_t drives = 0, icon_zero_drives = 0;
    bool objects_left = true;
    for (app_entry* e = c.registry; e; e = e->next) {
        if (!(e->flags & app_flags::desktop)) continue;
        // After the first failure no further object is asked for; the remaining desktop entries
        // just get -1.
        const std::int16_t object =
            objects_left ? item_alloc(desktop_object, e->x, e->y, c.icon_cell_width, c.icon_cell_height) : 0;
        if (object == 0) {
            // No item object is free: the icon is not shown and stands for no object.
            objects_left = false;
            e->object = -1;
            continue;
        }
        if (e->kind == item_kinds::disk && e->drive >= 'A' && e->drive <= 'P') {
            // Drive A is the top bit: A gives 0x8000, C 0x2000 and P 0x0001.
            const std::uint16_t bit = std::uint16_t(0x8000u >> (e->drive - 'A'));
            drives |= bit;
            if (e->icon == 0) icon_zero_drives |= bit;
        }
        e->object = object;
        tree_object& o = tree[object];
        o.state = 0;
        o.flags = 0;
        o.type = object_types::icon;
        icon_descriptor& d = icon_of_object()[object];
        o.spec = far_address_of(&d);
        const std::int16_t icon = icon_number_valid(e->icon) ? e->icon : 0;
        object_icons()[object] = icon;
        // The template is copied before the fields below adapt it, since the copy overwrites the
        // whole descriptor.
        d = c.icon_templates[icon];
        d.icon_x = std::int16_t((c.icon_cell_width - d.icon_w) / 2);
        // Points at the entry's own name, so the entry must outlive the icon.
        d.label = far_address_of(e->name);
        d.letter |= std::uint16_t(e->drive & 0xFF);
    }
    return ws_set_drive_map(drives, icon_zero_drives);
}
