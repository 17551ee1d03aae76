#pragma once
// The main routine of the shell: start-up of every subsystem in a fixed
// order, the event loop, and the orderly shutdown that leaves the desktop in
// the window services' shell buffer for the next start.
#include <cstdint>

// -> 1 after a normal shutdown, 0 when the configuration could not be read.
std::int16_t main_routine();

// Start-up in its fixed order, up to the desktop with its windows and the
// arrow pointer. -> 1; 0 when the configuration could not be read (alert 29
// shown, nothing to run next).
std::int16_t start_up();
// Saves the window state, leaves the configuration in the shell buffer,
// removes the menu bar, closes the workstation and deregisters.
void shut_down();

// Waits for keyboard, button and message events until a handler returns 1,
// with the screen locked for each pass. Key, button and message of one wait
// are handled in that order; a pass ends the loop when any of its handlers
// returned 1.
void event_loop();

// The handlers of one event; 1 ends the program.
std::int16_t handle_key(std::int16_t key);
std::int16_t handle_button(std::int16_t clicks, std::int16_t x, std::int16_t y, std::int16_t buttons,
                           std::int16_t shift);
// Reads message_buffer and clears its code.
std::int16_t handle_message();
