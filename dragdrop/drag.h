#pragma once
// Dragging the selection: the outlines of up to 60 selected objects follow
// the pointer, drawn in exclusive or so that drawing them again erases
// them, and redrawn only when the pointer leaves a 2 x 2 box, so a still
// mouse costs nothing. The box enclosing all outlines stays inside a bound
// (the screen below the menu bar). Folders, disks and the trash under the
// pointer light up (they are shown selected) and go dark when it leaves;
// files, programs and selected objects never light.
//
// Points are x, y pairs of signed words, as the outline templates are.
#include <cstdint>

#include "platform/rect.h"
#include "platform/window_calls.h"
#include "windows/windows_storage.h"

// The top-left corners (on the screen) of the parent's selected children in
// link order, at most drag_point_limit of them.
void collect_drag_points(const tree_object* tree, std::int16_t parent, std::int16_t& count, std::int16_t* points);
// The smallest rectangle holding the points (coordinates 0 to 10000).
void points_bounds(std::int16_t count, const std::int16_t* points, rect& out);
// Subtracts (dx, dy) from every point.
void points_shift(std::int16_t count, std::int16_t dx, std::int16_t dy, std::int16_t* points);

// The outline template of objects dragged from this parent: icon cells on
// the desktop and in the icon view, text lines in the text view.
const std::int16_t* drag_outline_of(std::int16_t parent, std::int16_t& template_count);

// The template drawn at (dx + point) for every point, the pointer hidden.
void draw_outlines(std::int16_t dx, std::int16_t dy, std::int16_t template_count, const std::int16_t* outline,
                   std::int16_t count, const std::int16_t* points);
// Waits until the pointer leaves the 2 x 2 box at (x, y) or every button is
// up. -> 1 moved, 0 released; `out` has the pointer the wait reported.
std::int16_t wait_mouse_move(std::int16_t x, std::int16_t y, ws_mouse& out);
// Outlines drawn at the box, one wait at (x, y), outlines erased. -> 1
// moved, 0 released.
std::int16_t show_outlines_once(const rect& box, std::int16_t x, std::int16_t y, std::int16_t template_count,
                                const std::int16_t* outline, std::int16_t count, const std::int16_t* points);

// Runs one drag from the press at (x, y) until the buttons are up. The
// points (screen corners on entry) are left relative to the final drag box,
// whose top-left goes to box_x, box_y; `window` gets the window under the
// release (0 the desktop, also for a window that is not a directory
// window) and `target` the object there (its root, an item, or -1).
void drag_outlines(std::int16_t x, std::int16_t y, const rect& bound, std::int16_t template_count,
                   const std::int16_t* outline, std::int16_t count, std::int16_t* points, std::int16_t& box_x,
                   std::int16_t& box_y, std::int16_t& window, std::int16_t& target);

// The desktop's selected icons, the i-th with point i, move to the grid
// place nearest to the box position plus their point; the registry keeps
// the new places for Save desktop. Icons beyond the collected points stay.
void move_desktop_icons(tree_object* tree, std::int16_t parent, std::int16_t box_x, std::int16_t box_y,
                        const std::int16_t* points);
