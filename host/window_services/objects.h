#pragma once
// Operations on object trees in simulated memory: add (40), draw (42),
// find (43), offset (44), order (45) and change (47), and the drawing of
// every object type. The window manager draws the desktop tree with
// `draw_objects`; menus, dialogs and alerts draw their trees with it too.
//
// Trees come from the resource file or from a program's own memory, so every
// walk is bounded: a damaged tree (a cycle, a link out of range) ends the walk
// instead of hanging or reading past what was asked.
#include <cstdint>
#include <string>

#include "host/graphics_services/workstation.h"
#include "host/machine/far_address.h"
#include "host/machine/interrupt_table.h"
#include "host/machine/real_memory.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/visible_rects.h"

namespace host {

using windows::ws_rect;

// The smallest rectangle holding both; an empty one adds nothing.
ws_rect unite(const ws_rect& a, const ws_rect& b);

// What drawing objects needs: the memory the trees live in, the screen, the
// interrupt table through which type 24 objects call their program, and a
// 30-byte block in real memory where the call's parameters are placed.
struct object_painter {
    real_memory& memory;
    workstation& screen;
    const interrupt_table& interrupts;
    far_address callback_block = 0;
};

namespace objects {

// The longest walk any operation makes; far beyond any real tree.
constexpr int walk_limit = 4096;

// The parent of object n, or -1 for the root (or a damaged tree).
int parent_of(const real_memory& m, far_address tree, int n);

// Screen position of object n: the sum of its own and its ancestors' x, y.
// False when n cannot be reached from the root.
bool offset(const real_memory& m, far_address tree, int n, int& x, int& y);
// The object's screen rectangle (its size and `offset`).
ws_rect screen_rect_of(const real_memory& m, far_address tree, int n);

// Adds `child` as the last child of `parent` (40).
bool add(real_memory& m, far_address tree, int parent, int child);

// The deepest object at (x, y) among `start` and its descendants down to
// `depth` levels below it, or -1 (43). Hidden objects and their children are
// never found; of overlapping siblings the later one wins, as it is drawn on top.
int find(const real_memory& m, far_address tree, int start, int depth, int x, int y);

// Moves object n among its siblings (45): a negative position makes it the
// last (drawn on top), 0 the first, k the k-th counted from 0 (or the last
// when there are fewer).
bool order(real_memory& m, far_address tree, int n, int position);

// Draws `start` and its descendants down to `depth` levels, clipped to `clip`
// (42). The workstation's attributes are saved and restored around it.
void draw_objects(const object_painter& p, far_address tree, int start, int depth, const ws_rect& clip);

// Sets object n's state and, with `redraw`, shows the change within `clip`
// (47). A type 24 object whose selection alone changed is told both states so
// it can invert itself; anything else is drawn again from its parent.
void change(const object_painter& p, far_address tree, int n, const ws_rect& clip, std::uint16_t state, bool redraw);

// The text an object shows (button caption, string, text or field value,
// icon label), empty for types without one.
std::string object_text(const real_memory& m, far_address tree, int n);

}  // namespace objects
}  // namespace host
