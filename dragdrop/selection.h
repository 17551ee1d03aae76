#pragma once
// The selection: the `selected` bit of each object's state in the screen
// tree, and nothing else. Only the current window, or the desktop, holds
// selected objects at any time. A `disabled` object keeps its state against
// every click.
//
// `window` is the handle of the window that owns `parent` (0 the desktop);
// `clip` is that window's work area. Changing one object goes through the
// window services with their drawing switched off and is then redrawn
// through the window's visible rectangles; changing many writes their
// states directly and redraws once, over the union of what changed.
#include <cstdint>

#include "platform/rect.h"
#include "windows/object_state.h"
#include "windows/windows_storage.h"

namespace shift_keys {
constexpr std::int16_t right_shift = 0x0001, left_shift = 0x0002;
}

// Sets or clears `bits` of every child of the parent that `area` touches by
// the hit rules, except `except` (-1 or the parent itself exclude nothing),
// with one redraw of what changed.
void set_children_state(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t except,
                        const rect& area, const rect& clip, std::uint16_t bits, std::int16_t set, std::int16_t redraw);

// Clears the selection of a window (0 the desktop).
void deselect_all(std::int16_t window);
// Selects (set 1) or clears (set 0) every object of a window (0 the
// desktop) that lies on the screen below the menu bar.
void set_selection_of_all(std::int16_t window, std::int16_t set);

// One press: a plain click selects the object alone (or keeps a group it
// belongs to), shift toggles it, a press on the background clears all.
void click_select(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t x, std::int16_t y,
                  std::int16_t keys, const rect& clip);

// What a press does while the button stays down: on the background a rubber
// band selects what it touches; on a selected object the selection is
// dragged, and desktop icons released on the desktop's background move
// there. In every case the position and shift keys at the release are
// written back. -> the window handle a drop went to (0 the desktop), or -1
// for no drop (a band, icons moved, an object dropped on itself); `target`
// gets the object under the release.
std::int16_t press_and_drag(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t& x,
                            std::int16_t& y, std::int16_t& keys, const rect& clip, std::int16_t& target);
