#pragma once
// PC keyboard codes as the BIOS reports them: scan code in the high byte,
// character in the low byte, for a US layout. Both presenters turn their
// input into these: the script names keys, the window reports key symbols.
#include <cstdint>
#include <optional>
#include <string_view>

namespace host::pc_keys {

namespace shift_bits {
constexpr std::uint16_t right_shift = 0x01, left_shift = 0x02, control = 0x04, alternate = 0x08;
constexpr std::uint16_t any_shift = right_shift | left_shift;
}  // namespace shift_bits

// A named key (Escape, Enter, Tab, Backspace, Delete, Insert, Left, Right,
// Up, Down, Home, End, PageUp, PageDown, Space, F1-F10; any case) with the
// shift state held: alternate wins over control, control over shift.
std::optional<std::uint16_t> named_key(std::string_view name, std::uint16_t shift);

// A printable character key. `c` is the key's own character ('a' or 'A',
// '1' or '!'); a held shift turns 'a' into 'A' and '1' into '!'.
std::optional<std::uint16_t> character_key(char c, std::uint16_t shift);

// True when typing `c` takes a shift key on a US keyboard ('A', '!').
bool needs_shift(char c);

}  // namespace host::pc_keys
