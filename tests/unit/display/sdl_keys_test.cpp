// The window's key symbols in PC terms: a table of SDL symbols and
// modifiers against the BIOS codes a US keyboard gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/display/sdl_keys.h"

namespace host {
namespace {

TEST(sdl_keys, symbols_and_modifiers_become_pc_codes) {
    struct row {
        SDL_Keycode symbol;
        unsigned modifiers;
        std::optional<std::uint16_t> code;
    } rows[] = {
        {SDLK_a, KMOD_NONE, 0x1E61},
        {SDLK_a, KMOD_LSHIFT, 0x1E41},
        {SDLK_a, KMOD_CAPS, 0x1E41},                // caps lock: a capital
        {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},  // and with shift a small letter
        {SDLK_1, KMOD_CAPS, 0x0231},                // caps lock leaves digits alone
        {SDLK_1, KMOD_LSHIFT, 0x0221},
        {SDLK_c, KMOD_LCTRL, 0x2E03},
        {SDLK_f, KMOD_LALT, 0x2100},
        {SDLK_ESCAPE, KMOD_NONE, 0x011B},
        {SDLK_KP_ENTER, KMOD_NONE, 0x1C0D},
        {SDLK_TAB, KMOD_LSHIFT, 0x0F00},
        {SDLK_F10, KMOD_NONE, 0x4400},
        {SDLK_KP_7, KMOD_NUM, 0x0837},        // num lock: the keypad types digits
        {SDLK_KP_7, KMOD_NONE, 0x4700},       // without: Home
        {SDLK_KP_PERIOD, KMOD_NONE, 0x5300},  // Delete
        {SDLK_KP_PLUS, KMOD_NONE, 0x0D2B},
        {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},  // a modifier alone sends no key
        {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        {SDLK_F12, KMOD_NONE, std::nullopt},
    };
    for (const row& r : rows) {
        EXPECT_EQ(sdl_keys::key_code_of(r.symbol, r.modifiers), r.code)
            << SDL_GetKeyName(r.symbol) << " with modifiers " << r.modifiers;
    }
    EXPECT_TRUE(sdl_keys::is_modifier(SDLK_RCTRL));
    EXPECT_FALSE(sdl_keys::is_modifier(SDLK_CAPSLOCK));
    EXPECT_EQ(sdl_keys::shift_bits_of(KMOD_RSHIFT | KMOD_LCTRL | KMOD_CAPS), 0x05);
}

}  // namespace
}  // namespace host
