#pragma once
// The desktop: the icon grid, snapping positions to it, and the two drag
// outlines derived from the icon size. The icons themselves are placed in
// the screen tree by windows/desktop_objects.h.
#include <cstdint>

// Computes the grid from the icon size and the screen, turns every
// registry entry's grid column and row into a snapped pixel position and
// builds the drag outlines. Called once the icons are loaded.
void desktop_grid_setup();

// The nearest grid place to (x, y), exact halves rounding down, kept inside
// the desktop work area; places in the right or lower half are pushed by the
// leftover pixels so that they line up with the far edge.
void snap_to_grid(std::int16_t x, std::int16_t y, std::int16_t* x_out, std::int16_t* y_out);
// One grid step from (x, y) toward the trash, vertically when it lies
// further away that way, else horizontally. Without a trash: one step right.
void step_toward_trash(std::int16_t x, std::int16_t y, std::int16_t* x_out, std::int16_t* y_out);

// Closed polylines of the drag outlines, relative to an item's corner.
constexpr int icon_outline_points = 9, text_outline_points = 5;
const std::int16_t* icon_outline();
const std::int16_t* text_outline();
