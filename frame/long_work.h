#pragma once
// Long work of the shell: a copy, a delete, the count of a large tree. For
// its whole length the shell holds the mouse, so a press reaches the work
// rather than a menu or a window frame, and between its steps the work asks
// long_work_goes_on, which looks for input without waiting:
//
// - Escape, or a click on the stop object of the work's dialog, stops it;
//   any other key or click is dropped.
// - Closing the window (the services choose Quit from the menu bar) asks
//   with alert 45 whether to stop and quit: Stop and quit stops the work
//   and quits once it has ended, Go on goes on.
// - Other messages are kept and posted again when the work ends.
//
// long_work_end drops whatever input came since the last look, so nothing
// typed or clicked during the work reaches the desktop after it.
#include <cstdint>

#include "platform/far_memory.h"

namespace long_work_resources {
constexpr std::int16_t stop_and_quit_alert = 45;
}

// `tree` is the work's dialog and `stop_object` its stop button, or 0 and
// 0 for work without a dialog (Escape alone stops it).
void long_work_begin(far_address tree, std::int16_t stop_object);
// -> 1 to go on, 0 once the user has asked to stop (and at every later call).
std::int16_t long_work_goes_on();
// 1 when the work was stopped by the user.
std::int16_t long_work_stopped();
void long_work_end();

// The BIOS clock (18.2 ticks a second): a time the work can pace its
// drawing by, at most once a tick.
std::uint32_t long_work_ticks();
