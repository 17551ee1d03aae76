#include "shell/key_commands.h"

#include "dragdrop/copy_and_paste.h"
#include "dragdrop/drop_actions.h"
#include "dragdrop/keyboard_selection.h"
#include "dragdrop/selection.h"
#include "frame/frame_storage.h"
#include "platform/far_memory.h"
#include "platform/window_calls.h"
#include "shell/keyboard_storage.h"
#include "shell/menu_commands.h"
#include "shell/menu_state.h"
#include "windows/screen_tree.h"
#include "windows/window_life.h"

namespace {

// Key words: the scan code of the key in the high byte, the character in
// the low byte (a control code with Ctrl, 0 with Alt).
constexpr std::int16_t key_word(std::uint8_t scan, std::uint8_t character) {
    return std::int16_t(scan << 8 | character);
}
constexpr std::int16_t ctrl(std::uint8_t scan, char letter) { return key_word(scan, std::uint8_t(letter & 0x1F)); }
constexpr std::int16_t alt(std::uint8_t scan) { return key_word(scan, 0); }

namespace keys {
constexpr std::int16_t escape = 0x011B, enter = 0x1C0D, backspace = 0x0E08, tab = 0x0F09, shift_tab = 0x0F00,
                       left = 0x4B00, right = 0x4D00, up = 0x4800, down = 0x5000, home = 0x4700, end = 0x4F00,
                       del = 0x5300;
constexpr std::int16_t select_all = ctrl(0x1E, 'A'), copy = ctrl(0x2E, 'C'), paste = ctrl(0x2F, 'V');
}  // namespace keys

struct shortcut {
    std::int16_t key, title, item;
};

// The texts of the menu bar show the same keys beside their items.
constexpr shortcut shortcuts[] = {
    {ctrl(0x18, 'O'), menu_items::file_title, menu_items::open},
    {ctrl(0x17, 'I'), menu_items::file_title, menu_items::show_info},
    {ctrl(0x31, 'N'), menu_items::file_title, menu_items::new_folder},
    {ctrl(0x16, 'U'), menu_items::file_title, menu_items::close},
    {ctrl(0x11, 'W'), menu_items::file_title, menu_items::close_window},
    {ctrl(0x10, 'Q'), menu_items::file_title, menu_items::quit},
    {alt(0x17), menu_items::view_title, menu_items::show_icons},
    {alt(0x14), menu_items::view_title, menu_items::show_text},
    {alt(0x31), menu_items::view_title, menu_items::sort_by_name},
    {alt(0x20), menu_items::view_title, menu_items::sort_by_date},
    {alt(0x1F), menu_items::view_title, menu_items::sort_by_size},
    {alt(0x12), menu_items::view_title, menu_items::sort_by_type},
    {ctrl(0x1F, 'S'), menu_items::options_title, menu_items::save_desktop},
};

far_address menu_tree() { return resource_trees()[0]; }

bool item_enabled(std::int16_t item) {
    return !(far_read_word(object_field_address(menu_tree(), item, object_fields::state)) & object_states::disabled);
}

// What choosing the item in its menu does; nothing while it is disabled.
std::int16_t run_item(std::int16_t title, std::int16_t item) {
    if (!item_enabled(item)) return 0;
    return menu_command(title, item);
}

constexpr std::int16_t window_top_attribute = 10;

// The window becomes the top and current one, as a click on it would make it.
void make_current(desk_window* w) {
    deselect_all(current_window());
    ws_window_set(w->handle, window_top_attribute, 0, 0, 0, 0);
    window_to_top(w);
    set_current_window(w->handle, 0);
    active_handle() = w->handle;
    save_window_state();
}

// Tab: from the desktop to the top window; from a window to the lowest
// other one, brought to the top, so that Tab after Tab visits every
// window; from the only window back to the desktop. Shift+Tab: the desktop.
void next_window(bool to_desktop) {
    desk_window* lowest = nullptr;
    for (std::int16_t depth = 1; depth <= desk_window_count && !lowest; ++depth)
        if (desk_window* w = window_at_depth(depth); w && w->handle != 0) lowest = w;
    desk_window* top = top_window();
    if (to_desktop || !top || (current_window() != 0 && lowest == top)) {
        deselect_all(current_window());
        set_current_window(0, 0);
        active_handle() = 0;
        return;
    }
    make_current(current_window() == 0 ? top : lowest);
}

bool name_character(std::int16_t key) {
    const std::uint8_t c = std::uint8_t(key & 0xFF);
    return (key >> 8) != 0 && c > 0x20 && c < 0x7F;
}

void type_character(char c) {
    keyboard_storage& k = keyboard_data();
    if (k.typed_length < typed_prefix_size - 1) {
        k.typed_prefix[k.typed_length++] = c;
        k.typed_prefix[k.typed_length] = 0;
    }
    if (select_by_prefix(k.typed_prefix) || k.typed_length == 1) return;
    // Nothing starts with all the letters typed: they begin a new name.
    k.typed_prefix[0] = c;
    k.typed_prefix[1] = 0;
    k.typed_length = 1;
    select_by_prefix(k.typed_prefix);
}

std::int16_t command_of(std::int16_t key) {
    for (const shortcut& s : shortcuts)
        if (s.key == key) return run_item(s.title, s.item);
    switch (key) {
        case keys::escape:
            refresh_top_window();
            return 0;
        case keys::select_all:
            select_all_items();
            return 0;
        case keys::copy:
            copy_selection();
            return 0;
        case keys::paste:
            paste_selection();
            return 0;
        case keys::enter:
            return run_item(menu_items::file_title, menu_items::open);
        case keys::backspace:
            // One level up, as the close box does; the desktop has no level.
            return current_window() != 0 ? run_item(menu_items::file_title, menu_items::close) : 0;
        case keys::del:
            drop_selection_on_trash();
            return 0;
        case keys::tab:
        case keys::shift_tab:
            next_window(key == keys::shift_tab);
            return 0;
        case keys::left:
            return select_neighbour(selection_moves::left), 0;
        case keys::right:
            return select_neighbour(selection_moves::right), 0;
        case keys::up:
            return select_neighbour(selection_moves::up), 0;
        case keys::down:
            return select_neighbour(selection_moves::down), 0;
        case keys::home:
            return select_neighbour(selection_moves::first), 0;
        case keys::end:
            return select_neighbour(selection_moves::last), 0;
        default:
            return 0;
    }
}

}  // namespace

void forget_typed_prefix() {
    keyboard_storage& k = keyboard_data();
    k.typed_length = 0;
    k.typed_prefix[0] = 0;
}

std::int16_t key_command(std::int16_t key) {
    if (name_character(key)) {
        type_character(char(key & 0xFF));
        update_menu_state(menu_tree());
        return 0;
    }
    forget_typed_prefix();
    std::int16_t result = command_of(key);
    update_menu_state(menu_tree());
    return result;
}
