#pragma once
// Which object of the screen tree lies under a point or is touched by a
// rectangle. Icons are hit exactly: on their label box or on a set pixel of
// their mask. Text lines are hit generously: anywhere in a box 45 character
// cells wide from their left edge, on their line.
//
// Positions of objects are relative to their parent; the parents of the
// selectable objects (the desktop background and the window roots) carry
// screen coordinates, so an object's screen position is its parent's x, y
// plus its own.
#include <cstdint>

#include "platform/far_memory.h"
#include "platform/rect.h"
#include "windows/screen_tree.h"
#include "windows/windows_storage.h"

// Character cells of a text line's hit box.
constexpr std::int16_t text_line_hit_cells = 45;

// The object at (x, y) among the parent's children, the parent itself when
// the point lies on the parent's background (a transparent pixel of an icon
// counts as background), or -1 outside the parent.
std::int16_t find_object_at(tree_object* tree, std::int16_t parent, std::int16_t x, std::int16_t y);

// The object when the screen rectangle (x, y, w, h) touches it by the rules
// of its view, otherwise the parent.
std::int16_t object_hit_test(tree_object* tree, std::int16_t parent, std::int16_t object, std::int16_t x,
                             std::int16_t y, std::int16_t w, std::int16_t h);

// The pixel at (x, y) of a one-plane mask in standard format: rows of whole
// 16-bit words, bit 15 of a word its leftmost pixel. 0 or 1; 0 for a
// negative position or a mask outside memory.
std::int16_t mask_bit_at(std::int16_t x, std::int16_t y, far_address mask, std::int16_t bytes_per_line);
