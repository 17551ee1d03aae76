#pragma once
// Which menu items can be chosen: recomputed from scratch after every event
// from what is selected in the current window (or on the desktop) and from
// whether a window is open. The check marks of the view menu are not
// touched here; only the view commands move them.
#include <cstdint>

#include "platform/far_memory.h"

// Menu object numbers of the menu bar (tree 0 of the resource file).
namespace menu_items {
constexpr std::int16_t desk_title = 3, file_title = 4, view_title = 5, options_title = 6;
constexpr std::int16_t about = 9;
constexpr std::int16_t open = 18, show_info = 19, new_folder = 21, close = 22, close_window = 23, format_disk = 25,
                       output = 26, quit = 27;
constexpr std::int16_t show_icons = 29, show_text = 30, sort_by_name = 32, sort_by_date = 33, sort_by_size = 34,
                       sort_by_type = 35;
constexpr std::int16_t install_icon = 37, install_application = 38, preferences = 40, save_desktop = 41,
                       command_line = 42;
// The items update_menu_state enables before applying its rules; 41 and 42
// lie beyond and are never changed.
constexpr std::int16_t first_ruled = 18, last_ruled = 40;
}  // namespace menu_items

// The item lists of the rules, each ending with 0.
namespace menu_lists {
extern const std::int16_t always_off[];
extern const std::int16_t program_file[];
extern const std::int16_t document_file[];
extern const std::int16_t folder[];
extern const std::int16_t formattable_disk[];
extern const std::int16_t other_disk[];
extern const std::int16_t trash[];
extern const std::int16_t nothing_selected[];
extern const std::int16_t no_window[];
extern const std::int16_t window[];
extern const std::int16_t several_selected[];
}  // namespace menu_lists

// ws_menu_enable (tree, item, on) for every item of a 0-terminated list.
void disable_items(far_address menu_tree, const std::int16_t* list, std::int16_t on);

// Enables items 18 to 40, then disables what the selection, the open
// windows and the separators rule out.
void update_menu_state(far_address menu_tree);
