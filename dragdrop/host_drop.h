#pragma once
// Files and folders dropped on the window from the host's file manager. The
// host shows them in the root of a drive of their own and sends the
// files-dropped message; they are then copied as a drop of a window's items
// would copy them, with the same engine, counts, confirmation, name-conflict
// dialog and disk errors: onto a directory window into its folder, onto a
// folder item into that folder, onto a disk icon into its root. Onto the
// trash or the empty desktop they are refused with an alert: nothing of the
// host is ever deleted from here. More items than the pools can list at
// once are refused too, rather than copied in part.
#include <cstdint>

namespace host_drop_alerts {
constexpr std::int16_t refused = 41, too_many = 42;
}

// The message's words: the drive showing the dropped items and where they
// were dropped. -> 0.
std::int16_t host_items_dropped(char drive, std::int16_t x, std::int16_t y);
