#include "windows/screen_tree.h"

#include "platform/drawing.h"
#include "platform/window_calls.h"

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

}  // namespace

void tree_init() {
    windows_storage& w = windows_data();
    w.screen_tree_address = far_address_of(w.screen_tree);
    for (tree_object& o : w.screen_tree) o.next = o.first_child = o.last_child = -1;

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
        object(child).next = -1;
        child = after;
    }
    object(n).first_child = object(n).last_child = -1;
}

std::int16_t item_alloc(std::int16_t parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    for (std::int16_t n = first_item_object; n <= last_item_object; ++n) {
        if (object(n).next != -1) continue;
        object(n).first_child = object(n).last_child = -1;
        ws_object_add(screen_tree_address(), parent, n);
        set_rect(n, x, y, w, h);
        return n;
    }
    return 0;
}

void window_free(desk_window* window) {
    if (window->handle != -1) ws_window_delete(window->handle);
    --open_window_count();
    window->handle = 0;
    window->origin_object = 0;
    ws_object_order(screen_tree_address(), window->root, 1);
    root_reset(window->root, 0, 0, 0, 0);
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
