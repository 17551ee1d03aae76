#pragma once
// The desktop's objects in the screen tree: one icon for every registry
// entry that has a desktop place, at its snapped grid place.
#include <cstdint>

// Rebuilds object 1 of the screen tree with one icon for every registry
// entry that has a desktop place and tells the services which drives have
// icons. -> the result of ws_set_drive_map.
std::int16_t place_desktop_icons();
