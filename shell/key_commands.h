#pragma once
// The keyboard: shortcuts of menu items, moving and making the selection,
// opening, going up, deleting and changing windows without the mouse.
//
//   Ctrl+O Open            Ctrl+I Show information   Ctrl+N New folder
//   Ctrl+U Close (a level) Ctrl+W Close window       Ctrl+Q Quit
//   Ctrl+A Select all      Ctrl+S Save desktop
//   Alt+I / Alt+T          Show as icons / as text
//   Alt+N / D / S / E      Sort by name / date / size / type
//   arrows, Home, End      move the selection (scrolling it into view)
//   Enter                  open the selection      Backspace  one level up
//   Delete                 drop the selection on the trash
//   Tab                    the next window becomes current (Shift+Tab: the desktop)
//   letters and digits     select the first item whose name starts with them
//   Escape                 re-read the top window
//
// A shortcut does what its menu item does, and nothing while the item is
// disabled.
#include <cstdint>

// One key word of the window services (scan code high, character low).
// -> 1 when the shell must end (Quit, or a program to run next).
std::int16_t key_command(std::int16_t key);

// Any event but a key ends the typing of a name's first letters.
void forget_typed_prefix();
