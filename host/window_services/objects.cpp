/*
 * Walks and relinks object trees stored in simulated memory, and finds positions and texts in
 * them. Nothing is cached: links are read from memory at each step, so a change the program makes
 * to its tree is seen by the next call. The upward walk in `parent_of` carries `offset`, and
 * through it `screen_rect_of` and `find`; the downward walk in `for_each_child` serves `find` and
 * `order`. Both rely on the last child's `next` naming its parent, which `add` and `order` keep
 * true.
 */
#include "host/window_services/objects.h"

#include <algorithm>
#include <vector>

namespace host {

// Works on edges, the right and bottom ones exclusive: {0, 0, 10, 10} with {20, 5, 10, 10} gives
// {0, 0, 30, 15}.
ws_rect unite(const ws_rect& a, const ws_rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
    int x2 = std::max(a.x + a.w, b.x + b.w), y2 = std::max(a.y + a.h, b.y + b.h);
    return {x1, y1, x2 - x1, y2 - y1};
}

namespace objects {

namespace {

// The signed cast matters: a stored 0xFFFF must come back as -1, since the walks take a negative
// link as "none".
std::int16_t link(const real_memory& m, far_address tree, int n, std::uint32_t field_offset) {
    return std::int16_t(object_word(m, tree, n, field_offset));
}

void set_link(real_memory& m, far_address tree, int n, std::uint32_t field_offset, int value) {
    set_object_word(m, tree, n, field_offset, std::uint16_t(std::int16_t(value)));
}

// Children of `parent` in sibling order, following the convention that the
// walk ends at the first number not greater than the parent's.
template <class F>
void for_each_child(const real_memory& m, far_address tree, int parent, F&& f) {
    int child = link(m, tree, parent, field::first_child);
    for (int steps = 0; child > parent && steps < walk_limit; ++steps) {
        // The link is read before `f` runs, so `f` may relink the child without derailing the
        // walk.
        int after = link(m, tree, child, field::next);
        if (!f(child)) return;
        child = after;
    }
}

int find_below(const real_memory& m, far_address tree, int n, int depth, int x, int y, int ox, int oy, int budget) {
    // `ox`, `oy`: the screen position of n's parent.
    tree_object o = read_object(m, tree, n);
    if (o.flags & flag_hidden) return -1;
    int sx = ox + o.x, sy = oy + o.y;
    // A child is tried only once its parent contains the point, so any part of it that sticks out
    // of the parent cannot be hit.
    if (!ws_rect{sx, sy, o.w, o.h}.contains(x, y)) return -1;
    int found = n;
    if (depth <= 0 || budget <= 0) return found;
    for_each_child(m, tree, n, [&](int child) {
        int hit = find_below(m, tree, child, depth - 1, x, y, sx, sy, budget - 1);
        if (hit >= 0) found = hit;  // later siblings lie on top
        return true;
    });
    return found;
}

}  // namespace

// Follows `next` along the siblings until it reaches an object whose last child is the one just
// left; only the parent fits that.
int parent_of(const real_memory& m, far_address tree, int n) {
    if (n <= 0) return -1;
    for (int steps = 0; steps < walk_limit; ++steps) {
        int after = link(m, tree, n, field::next);
        if (after < 0) return -1;
        if (link(m, tree, after, field::last_child) == n) return after;
        n = after;
    }
    return -1;
}

// On failure `x` and `y` keep the sum gathered so far, so they mean something only when the result
// is true.
bool offset(const real_memory& m, far_address tree, int n, int& x, int& y) {
    x = y = 0;
    if (n < 0) return false;
    for (int steps = 0; steps < walk_limit; ++steps) {
        tree_object o = read_object(m, tree, n);
        x += o.x;
        y += o.y;
        if (n == 0) return true;
        n = parent_of(m, tree, n);
        if (n < 0) return false;
    }
    return false;
}

ws_rect screen_rect_of(const real_memory& m, far_address tree, int n) {
    ws_rect r;
    offset(m, tree, n, r.x, r.y);
    tree_object o = read_object(m, tree, n);
    r.w = o.w;
    r.h = o.h;
    return r;
}

bool add(real_memory& m, far_address tree, int parent, int child) {
    if (parent < 0 || child <= parent) return false;  // children are numbered above their parent
    // The new child points back to the parent first, which makes it the end of the chain. Adding 3
    // to parent 0 with children 1 and 2 sets 3's `next` to 0, 2's `next` to 3 and the parent's
    // last child to 3.
    set_link(m, tree, child, field::next, parent);
    int last = link(m, tree, parent, field::last_child);
    if (last < 0 || link(m, tree, parent, field::first_child) < 0) {
        set_link(m, tree, parent, field::first_child, child);
    } else {
        set_link(m, tree, last, field::next, child);
    }
    set_link(m, tree, parent, field::last_child, child);
    return true;
}

int find(const real_memory& m, far_address tree, int start, int depth, int x, int y) {
    if (start < 0) return -1;
    int px = 0, py = 0;
    int parent = parent_of(m, tree, start);
    // `find_below` needs the screen position of the parent of `start`; for a root it stays (0, 0).
    if (parent >= 0 && !offset(m, tree, parent, px, py)) return -1;
    return find_below(m, tree, start, depth, x, y, px, py, 64);
}

bool order(real_memory& m, far_address tree, int n, int position) {
    int parent = parent_of(m, tree, n);
    if (parent < 0) return false;

    // The siblings in order, n taken out.
    std::vector<int> siblings;
    bool seen = false;
    for_each_child(m, tree, parent, [&](int child) {
        if (child == n)
            seen = true;
        else
            siblings.push_back(child);
        return true;
    });
    if (!seen) return false;
    // The position counts among the siblings without n: moving 3 to position 1 in 1, 2, 3 gives 1,
    // 3, 2.
    std::size_t at = position < 0 ? siblings.size() : std::min(std::size_t(position), siblings.size());
    siblings.insert(siblings.begin() + std::ptrdiff_t(at), n);

    // Relink them: each to the next, the last back to the parent.
    set_link(m, tree, parent, field::first_child, siblings.front());
    set_link(m, tree, parent, field::last_child, siblings.back());
    for (std::size_t i = 0; i < siblings.size(); ++i)
        set_link(m, tree, siblings[i], field::next, i + 1 < siblings.size() ? siblings[i + 1] : parent);
    return true;
}

std::string object_text(const real_memory& m, far_address tree, int n) {
    tree_object o = read_object(m, tree, n);
    switch (o.type) {
        case type_text:
        case type_edit_text: {
            text_descriptor d{};
            read_record(m, o.spec, d);
            // Gives the field's bare value, without the template that drawing merges in; a length
            // of zero or less falls back to a limit of 256.
            return m.read_string(d.text, d.text_length > 0 ? std::size_t(d.text_length) : 256);
        }
        case type_button:
        case type_string:
        case type_title:
        case type_group:
            return m.read_string(o.spec, 256);
        case type_icon: {
            icon_descriptor d{};
            read_record(m, o.spec, d);
            return d.label ? m.read_string(d.label, 64) : std::string();
        }
        default:
            return {};
    }
}

}  // namespace objects
}  // namespace host
