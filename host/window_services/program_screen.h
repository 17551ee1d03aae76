#pragma once
// The screen while a program that is not the machine's own (a DOS program
// in DOSBox) has the user's attention: plain white with one framed box that
// says which program runs, that the desktop comes back when it ends, and
// that closing the window asks it to end. Drawn over whatever was there (an
// opening effect's outlines, a menu still open), so the window never shows
// a frozen half-drawn desktop; the shell draws everything afresh when it
// starts again.
#include <string>
#include <vector>

#include "host/graphics_services/workstation.h"

namespace host {

// The box's lines for `program`, the name the user knows it by ("HI.BAT").
std::vector<std::string> program_screen_lines(const std::string& program);
void draw_program_screen(workstation& ws, const std::string& program);

}  // namespace host
