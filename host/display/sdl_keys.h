#pragma once
// The window's keys in PC terms: an SDL key symbol and its modifier state
// (SDL_Keycode, SDL_Keymod, passed as plain numbers so this header needs no
// SDL) turned into the shift bits and the BIOS key code of a US keyboard.
// Caps lock turns letters to capitals (and shifted ones back); the keypad
// types digits with num lock on and moves the cursor with it off.
#include <cstdint>
#include <optional>

namespace host::sdl_keys {

std::uint16_t shift_bits_of(unsigned modifiers);

// The key code, or nothing for keys the PC keyboard does not send alone
// (modifiers, keys of other layouts).
std::optional<std::uint16_t> key_code_of(std::int32_t symbol, unsigned modifiers);

// Shift, control and alternate on either side: these report a shift change.
bool is_modifier(std::int32_t symbol);

}  // namespace host::sdl_keys
