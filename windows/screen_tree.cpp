#include "windows/screen_tree.h"
#include <algorithm>

#include "config/config_storage.h"
#include "config/registry.h"
#include "dirs/dirs.h"
#include "frame/frame_storage.h"
#include "platform/drawing.h"
#include "platform/window_calls.h"
#include "windows/views.h"
#include "windows/views_storage.h"

namespace {

tree_object& object(std::int16_t n) { return screen_tree()[n]; }

void set_rect(std::int16_t n, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    tree_object& o = object(n);
    o.x = x;
    o.y = y;
    o.w = w;
    o.h = h;
}

bool root_in_use(std::int16_t root) { return object(root).w != 0 && object(root).h != 0; }

// A slot without an outline (no W line for it) would give a root of zero
// size, which counts as free: the next window would take the same root and
// record. Such a slot gets half the desktop's height and, across, half the
// desktop or room for a whole text line (with the frame), whichever is wider,
// stepped down and right by its index. The configuration keeps outlines in whole character cells, so the
// outline lies on that grid: saved and read again at the next start, the
// window keeps its place and size.
void give_empty_slot_an_outline(window_slot& slot, std::int16_t index) {
    if (slot.w > 0 && slot.h > 0) return;
    const rect& desk = desk_work_area();
    const screen_metrics& m = metrics();
    // 45 character columns of a text line, the frame and the vertical slider.
    constexpr int text_line_cells = 50;
    int across = std::max(desk.w / 2, text_line_cells * m.cell_w);
    across = std::min(across, desk.w - 16 * (index + 1));
    slot.w = std::int16_t(across / m.cell_w * m.cell_w);
    slot.h = std::int16_t(desk.h / 2 / m.cell_h * m.cell_h);
    slot.x = std::int16_t(16 * (index + 1));
    // A window never stands above the desktop's work area, so the first
    // slot's cell row (under the menu bar) comes back at the work area's top.
    slot.y = std::int16_t(m.cell_h * (index + 1));
    if (slot.y < desk.y) slot.y = desk.y;
}

}  // namespace

void windows_init() {
    tree_init();
    set_view(view_modes::icons, sort_keys::name);
    for (desk_window& w : windows_data().windows) {
        w.handle = 0;
        w.origin_object = 0;
    }
    open_window_count() = 0;
}

void tree_init() {
    windows_storage& w = windows_data();
    w.screen_tree_address = far_address_of(w.screen_tree);
    for (tree_object& o : w.screen_tree) o.next = o.first_child = o.last_child = -1;
    w.lowest_free_item = first_item_object;

    tree_object root{-1, -1, -1, object_types::root, 0, 0, 0, 0, 0, 0, 0};
    object(screen_root) = root;
    set_rect(screen_root, 0, 0, metrics().width, metrics().height);

    for (std::int16_t n = desktop_object; n <= last_window_root; ++n) {
        object(n) = tree_object{-1, -1, -1, object_types::box, 0, 0, window_root_spec, 0, 0, 0, 0};
        ws_object_add(w.screen_tree_address, screen_root, n);
    }
}

std::int16_t root_alloc(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    for (std::int16_t n = first_window_root; n <= last_window_root; ++n) {
        if (!root_in_use(n)) {
            set_rect(n, x, y, w, h);
            return n;
        }
    }
    return 0;
}

void root_reset(std::int16_t n, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    set_rect(n, x, y, w, h);
    // The walk along the siblings ends at the first number not above the
    // parent: the last child links back to it.
    std::int16_t child = object(n).first_child;
    while (child > n) {
        std::int16_t after = object(child).next;
        item_free(child);
        child = after;
    }
    object(n).first_child = object(n).last_child = -1;
}

std::int16_t item_take(std::int16_t parent) {
    std::int16_t& lowest = windows_data().lowest_free_item;
    for (std::int16_t n = std::max(lowest, first_item_object); n <= last_item_object; ++n) {
        if (object(n).next != -1) continue;
        lowest = std::int16_t(n + 1);
        // In use from now on: a free object is one that links nowhere.
        object(n).next = parent;
        object(n).first_child = object(n).last_child = -1;
        return n;
    }
    lowest = std::int16_t(last_item_object + 1);
    return 0;
}

std::int16_t item_alloc(std::int16_t parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    std::int16_t n = item_take(parent);
    if (n == 0) return 0;
    ws_object_add(screen_tree_address(), parent, n);
    set_rect(n, x, y, w, h);
    return n;
}

void item_free(std::int16_t n) {
    object(n).next = -1;
    std::int16_t& lowest = windows_data().lowest_free_item;
    if (n >= first_item_object && n < lowest) lowest = n;
}

void children_link(std::int16_t parent, std::int16_t previous, std::int16_t n) {
    if (previous < 0)
        object(parent).first_child = n;
    else
        object(previous).next = n;
}

void children_end(std::int16_t parent, std::int16_t last) {
    if (last < 0) {
        object(parent).first_child = object(parent).last_child = -1;
        return;
    }
    // The last child links back to its parent, which ends every walk.
    object(last).next = parent;
    object(parent).last_child = last;
}

desk_window* window_alloc(std::int16_t icon_object) {
    if (open_window_count() >= desk_window_count) return nullptr;
    window_slot& slot = window_slots()[open_window_count()];
    give_empty_slot_an_outline(slot, open_window_count());
    std::int16_t root = root_alloc(slot.x, slot.y, slot.w, slot.h);
    if (root == 0) return nullptr;

    ++open_window_count();
    desk_window* window = window_of_root(root);
    const views_storage& view = views_data();
    window->origin_object = icon_object;
    window->root = root;
    window->first_column = window->first_row = 0;
    window->visible_cols = view.pitch_x ? std::int16_t(slot.w / view.pitch_x) : 0;
    window->visible_rows = view.pitch_y ? std::int16_t(slot.h / view.pitch_y) : 0;
    window->grid_cols = window->grid_rows = 0;
    window->told_partial = 0;
    window->laid_out_folder = nullptr;
    for (std::int16_t& value : window->sliders_sent) value = -1;

    constexpr std::uint16_t all_parts = 0xFFFF;
    window->handle = ws_window_create(all_parts, desk_work_area());
    if (window->handle == -1) {
        window_free(window);
        return nullptr;
    }
    return window;
}

void window_free(desk_window* window) {
    if (window->handle != -1) ws_window_delete(window->handle);
    --open_window_count();
    window->handle = 0;
    window->origin_object = 0;
    ws_object_order(screen_tree_address(), window->root, 1);
    root_reset(window->root, 0, 0, 0, 0);
    window->laid_out_folder = nullptr;
}

desk_window* window_of_handle(std::int16_t handle) {
    for (desk_window& w : windows_data().windows)
        if (w.handle == handle) return &w;
    return nullptr;
}

desk_window* window_of_root(std::int16_t root) {
    if (root < first_window_root || root > last_window_root) return nullptr;
    return &desk_windows()[root - first_window_root];
}

void window_to_top(desk_window* window) { ws_object_order(screen_tree_address(), window->root, -1); }

desk_window* top_window() {
    std::int16_t last = object(screen_root).last_child;
    if (last < first_window_root || !root_in_use(last)) return nullptr;
    return window_of_root(last);
}

desk_window* window_at_depth(std::int16_t n) {
    if (n < 1 || n > desk_window_count) return nullptr;
    std::int16_t at = object(screen_root).first_child;
    for (std::int16_t i = 0; i < n; ++i) at = object(at).next;
    return window_of_root(at);
}

std::int16_t next_selected(const tree_object* tree, std::int16_t parent, std::int16_t after) {
    std::int16_t n = after == 0 ? tree[parent].first_child : tree[after].next;
    while (n > parent) {
        if (tree[n].state & object_states::selected) return n;
        n = tree[n].next;
    }
    return 0;
}

char* object_label(std::int16_t n) {
    auto* d = reinterpret_cast<icon_descriptor*>(far_pointer(object(n).spec, sizeof(icon_descriptor)));
    if (!d) return nullptr;
    return reinterpret_cast<char*>(far_pointer(d->label));
}

rect object_rect(const tree_object* tree, std::int16_t n) {
    const tree_object& o = tree[n];
    return rect{o.x, o.y, o.w, o.h};
}

std::uint32_t object_spec(const tree_object* tree, std::int16_t n) { return tree[n].spec; }

far_address object_field_address(far_address tree, std::int16_t n, std::uint16_t field_offset) {
    return host::far_of_linear(host::linear_of(tree) + std::uint32_t(n) * sizeof(tree_object) + field_offset);
}

app_entry* item_of_object(std::int16_t handle, std::int16_t n, dir_entry** entry_out, std::int16_t* is_program_out) {
    *entry_out = nullptr;
    if (handle == 0) return find_app_for(1, 0, n, nullptr, is_program_out);
    desk_window* window = window_of_handle(handle);
    if (!window || !window->folder) return nullptr;
    dir_entry* entry = dir_entry_of_object(window->folder->entries, n);
    if (!entry) return nullptr;
    *entry_out = entry;
    std::uint16_t kind = (entry->attributes & 0x10) ? item_kinds::folder : item_kinds::file;
    return find_app_for(0, kind, n, entry->name, is_program_out);
}

rect object_screen_rect(const tree_object* tree, std::int16_t parent, std::int16_t object) {
    const tree_object& p = tree[parent];
    const tree_object& o = tree[object];
    return {std::int16_t(p.x + o.x), std::int16_t(p.y + o.y), o.w, o.h};
}
