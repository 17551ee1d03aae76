#pragma once
// The screen tree and the window records: building the fixed objects,
// allocating window roots and item objects, the window records' life, and
// the lookups the rest of the shell uses.
//
// Object 0 covers the screen; its children are object 1 (the desktop
// background with the desktop icons) and the four window roots in stacking
// order, bottom first. The roots of closed windows stand right after
// object 1, so the last child is the top window when it is in use.
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/rect.h"
#include "windows/windows_storage.h"

struct app_entry;
struct dir_entry;

// The tree, the view geometry for icons sorted by name, and free records.
void windows_init();
// Objects 0 to 5.
void tree_init();

// A free window root (2 to 5) given the rectangle, or 0 when none is free.
std::int16_t root_alloc(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// Gives the object the rectangle and frees all its children.
void root_reset(std::int16_t object, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// The lowest free item object, added as the parent's last child with the
// rectangle, or 0 when none is free. The caller sets type, flags, state and spec.
std::int16_t item_alloc(std::int16_t parent, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
// The lowest free item object taken for `parent` but not linked into its
// children (the caller relinks them, see children_link), or 0 when none is free.
std::int16_t item_take(std::int16_t parent);
// Frees an item object; it must no longer be reachable from its parent.
void item_free(std::int16_t object);
// Relinking a parent's children in a new order: `children_link` puts
// `object` after `previous` (-1: as the first child), `children_end` ends the
// list after `last` (-1: no children). Objects left out must be freed.
void children_link(std::int16_t parent, std::int16_t previous, std::int16_t object);
void children_end(std::int16_t parent, std::int16_t last);

// A record with a created, not yet opened window whose root holds the
// outline of the next window slot; nullptr when four are in use, no root is
// free or the window services refuse the window.
desk_window* window_alloc(std::int16_t icon_object);
// Deletes the window, frees the record and its root with its items.
void window_free(desk_window* window);
// The record of a (non-zero) handle, or nullptr.
desk_window* window_of_handle(std::int16_t handle);
// The window's root becomes the last child of object 0.
void window_to_top(desk_window* window);
// The record of the last child of object 0 when that root is in use, else nullptr.
desk_window* top_window();
// n = 1 (bottom) to 4 (top): the record of the root at that sibling position
// under object 0; it may be free.
desk_window* window_at_depth(std::int16_t n);
// The record of a window root.
desk_window* window_of_root(std::int16_t root);

// The next selected child of the parent after `after` (from the first child
// when `after` is 0); 0 when there is none.
std::int16_t next_selected(const tree_object* tree, std::int16_t parent, std::int16_t after);
// The label text of an icon object.
char* object_label(std::int16_t object);
rect object_rect(const tree_object* tree, std::int16_t object);
// A child's rectangle in screen coordinates: the selectable objects' parents
// (the desktop and the window roots) carry screen coordinates.
rect object_screen_rect(const tree_object* tree, std::int16_t parent, std::int16_t object);
std::uint32_t object_spec(const tree_object* tree, std::int16_t object);
// Far address of one field of an object of any tree (resource trees too).
far_address object_field_address(far_address tree, std::int16_t object, std::uint16_t field_offset);

// The app_entry standing for an object of a window (or of the desktop, handle
// 0), or nullptr. `entry_out` gets the object's dir_entry (nullptr on the
// desktop); `is_program_out` the is-program flag of a match, and is left as
// it was on the desktop.
app_entry* item_of_object(std::int16_t handle, std::int16_t object, dir_entry** entry_out,
                          std::int16_t* is_program_out);
