#pragma once
// Copy and paste by keyboard. Ctrl+C takes the current selection (a
// window's items, or the desktop's disk icons) as the thing to copy; Ctrl+V
// copies it as a drop would, with every confirmation, name conflict and
// alert of one: into the current window's folder, or into the one folder
// item selected there, or onto the disk icon selected on the desktop (its
// root). Nothing is copied before Ctrl+V, so what Ctrl+C took is read
// afresh then: an item gone since meets the disk system's error.
#include <cstdint>

// Ctrl+C. -> 1 when something was taken (an empty selection takes
// nothing and keeps what was taken before).
std::int16_t copy_selection();
// Ctrl+V. -> 1 when a copy ran.
std::int16_t paste_selection();
