#pragma once
// The menu commands: message 10 names a title and an item of the menu bar,
// and each title's command runs the item. A command returns 1 when the shell
// must end (Quit, or a program handed to the window services to run next),
// else 0.
//
// Commands whose precondition is missing (nothing selected, no window open)
// do nothing; update_menu_state normally keeps them disabled.
#include <cstdint>

// The About tune: 23 tones of frequency (hertz) and duration (clock ticks).
constexpr int about_tone_count = 23;
extern const std::int16_t about_tone_frequencies[about_tone_count];
extern const std::int16_t about_tone_durations[about_tone_count];

// Runs the item's command and shows the title normal again.
std::int16_t menu_command(std::int16_t title, std::int16_t item);

std::int16_t desk_command(std::int16_t item);
// Also the double-click action (item 18, open).
std::int16_t file_command(std::int16_t item);
// Moves the check marks and sets the view; also run at start with the saved
// view and sort items. Re-sorting and redrawing is menu_command's.
std::int16_t view_command(std::int16_t item);
std::int16_t options_command(std::int16_t item);

// The information command for one selected object of the current window.
std::int16_t show_info(std::int16_t object);

// Item 26: hands the selected files of the top window to the output program.
std::int16_t output_command();
// Its command tail: the top window's folder path without its name pattern,
// then the names of the selected items of the current window separated by
// commas, as far as they fit; an empty text with no window open.
void build_output_tail();
