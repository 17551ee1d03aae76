#pragma once
// Selecting from the keyboard: the arrow keys, Home and End move the
// selection of the current window (or of the desktop when no window is
// current) to a neighbouring, the first or the last item, scrolling the
// window to keep it in view; typed letters select the first item whose name
// starts with them; Select all selects every item of the current window.
//
// In a window the items are the entries of its folder in their shown order,
// laid out in rows of the window's grid: left and right step one entry,
// up and down one row. On the desktop the icons lie where the user put
// them: an arrow goes to the nearest icon in its direction.
#include <cstdint>

namespace selection_moves {
constexpr std::int16_t left = 0, right = 1, up = 2, down = 3, first = 4, last = 5;
}

// Selects the item one move away from the first selected item (the first
// item when nothing is selected), alone. -> 1 when an item is selected.
std::int16_t select_neighbour(std::int16_t move);

// Selects alone the first item whose name starts with `prefix`, letters in
// any case. -> 1 when one was found; nothing changes otherwise.
std::int16_t select_by_prefix(const char* prefix);

// Selects every item the current window shows (the desktop's icons when no
// window is current). Entries scrolled out of view have no object to carry
// a selection, as with the rubber band.
void select_all_items();
