#pragma once
// One object's state in the screen tree changed through the window services
// and redrawn through its window's visible rectangles. `window` is the
// handle of the window that owns `parent` (0 the desktop), `clip` its work
// area.
#include <cstdint>

#include "platform/rect.h"
#include "windows/windows_storage.h"

// Sets (set 1) or clears (set 0) `bits` of one object. -> 1, or 0 when the
// object is disabled and nothing changed.
std::int16_t set_object_state(std::int16_t window, tree_object* tree, std::int16_t parent, std::int16_t object,
                              const rect& clip, std::uint16_t bits, std::int16_t set, std::int16_t redraw);
// `state` with `bits` set (set 1) or cleared (set 0).
std::uint16_t changed_state(std::uint16_t state, std::uint16_t bits, std::int16_t set);
