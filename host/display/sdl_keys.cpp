/*
 * Turns an SDL key symbol and modifier mask into a PC key code in stages, where the first stage
 * that knows the key wins. Named keys are tried first, then the characters of the keypad, then
 * printable ASCII symbols with caps lock applied. Num lock decides which of the first two stages
 * takes the keypad's digits and period. No state is kept between calls, so the result rests on the
 * modifiers passed in with the key.
 */
#include "host/display/sdl_keys.h"

#include <SDL.h>

#include <cctype>

#include "host/display/pc_keys.h"

namespace host::sdl_keys {

namespace {

const char* key_name(SDL_Keycode sym, bool num_lock) {
    switch (sym) {
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_TAB:
            return "Tab";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_INSERT:
            return "Insert";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_PAGEUP:
            return "PageUp";
        case SDLK_PAGEDOWN:
            return "PageDown";
        case SDLK_F1:
            return "F1";
        case SDLK_F2:
            return "F2";
        case SDLK_F3:
            return "F3";
        case SDLK_F4:
            return "F4";
        case SDLK_F5:
            return "F5";
        case SDLK_F6:
            return "F6";
        case SDLK_F7:
            return "F7";
        case SDLK_F8:
            return "F8";
        case SDLK_F9:
            return "F9";
        case SDLK_F10:
            return "F10";
        default:
            break;
    }
    // With num lock on, the keypad digits and period must get no name here, or key_code_of would
    // never reach keypad_character for them.
    if (num_lock) return nullptr;
    switch (sym) {  // the keypad as cursor keys
        case SDLK_KP_8:
            return "Up";
        case SDLK_KP_2:
            return "Down";
        case SDLK_KP_4:
            return "Left";
        case SDLK_KP_6:
            return "Right";
        case SDLK_KP_7:
            return "Home";
        case SDLK_KP_1:
            return "End";
        case SDLK_KP_9:
            return "PageUp";
        case SDLK_KP_3:
            return "PageDown";
        case SDLK_KP_0:
            return "Insert";
        case SDLK_KP_PERIOD:
            return "Delete";
        default:
            return nullptr;
    }
}

// The character a keypad key types, or 0.
char keypad_character(SDL_Keycode sym, bool num_lock) {
    // These four type the same character whatever num lock says, so they are settled before it is
    // looked at.
    switch (sym) {
        case SDLK_KP_DIVIDE:
            return '/';
        case SDLK_KP_MULTIPLY:
            return '*';
        case SDLK_KP_MINUS:
            return '-';
        case SDLK_KP_PLUS:
            return '+';
        default:
            break;
    }
    if (!num_lock) return 0;
    // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 needs its own line. Keypad 5 is 4
    // past keypad 1 and gives '5'.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return char('1' + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) return '0';
    if (sym == SDLK_KP_PERIOD) return '.';
    return 0;
}

}  // namespace

std::uint16_t shift_bits_of(unsigned modifiers) {
    std::uint16_t s = 0;
    // The two shift keys keep separate bits, while KMOD_CTRL and KMOD_ALT match either side.
    if (modifiers & KMOD_RSHIFT) s |= pc_keys::shift_bits::right_shift;
    if (modifiers & KMOD_LSHIFT) s |= pc_keys::shift_bits::left_shift;
    if (modifiers & KMOD_CTRL) s |= pc_keys::shift_bits::control;
    if (modifiers & KMOD_ALT) s |= pc_keys::shift_bits::alternate;
    return s;
}

bool is_modifier(std::int32_t sym) {
    return sym == SDLK_LSHIFT || sym == SDLK_RSHIFT || sym == SDLK_LCTRL || sym == SDLK_RCTRL || sym == SDLK_LALT ||
           sym == SDLK_RALT;
}

std::optional<std::uint16_t> key_code_of(std::int32_t sym, unsigned modifiers) {
    std::uint16_t shift = shift_bits_of(modifiers);
    bool num_lock = modifiers & KMOD_NUM;
    if (const char* name = key_name(sym, num_lock)) return pc_keys::named_key(name, shift);
    // The character is already final, so the shift bits are dropped; control and alternate still
    // go along.
    if (char c = keypad_character(sym, num_lock))
        return pc_keys::character_key(c, shift & ~pc_keys::shift_bits::any_shift);
    // SDL gives printable keys their unshifted ASCII value and keys without a character values far
    // above 127. Keypad 5 with num lock off also ends here, with no code.
    if (sym < 32 || sym >= 127) return std::nullopt;
    char c = char(sym);
    // Only letters heed caps lock; a digit falls through with its shift bits intact.
    if ((modifiers & KMOD_CAPS) && std::isalpha(static_cast<unsigned char>(c))) {
        // Caps lock: a capital, or with shift a small letter, as the PC does.
        bool capital = !(shift & pc_keys::shift_bits::any_shift);
        c = char(capital ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
        // The case is settled by now, so shift must not act again: caps lock with shift and 'a'
        // passes on 'a' without shift bits.
        return pc_keys::character_key(c, std::uint16_t(shift & ~pc_keys::shift_bits::any_shift));
    }
    return pc_keys::character_key(c, shift);
}

}  // namespace host::sdl_keys
