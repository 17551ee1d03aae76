/*
 * Holds the 16-bit registers as whole words and works out the byte halves and the flag bits from
 * them, so a half can never disagree with its word.
 */
#pragma once
// The register set handed to a software interrupt handler.
#include <cstdint>

namespace host {

struct registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    std::uint16_t si = 0, di = 0, ds = 0, es = 0;
    std::uint16_t flags = 0;

    static constexpr std::uint16_t carry_flag = 0x0001;
    static constexpr std::uint16_t zero_flag = 0x0040;

    bool carry() const { return flags & carry_flag; }
    // Touches the carry bit alone; the other flags keep their values.
    void set_carry(bool on) { flags = on ? (flags | carry_flag) : (flags & ~carry_flag); }
    bool zero() const { return flags & zero_flag; }
    void set_zero(bool on) { flags = on ? (flags | zero_flag) : (flags & ~zero_flag); }

    std::uint8_t al() const { return std::uint8_t(ax); }
    std::uint8_t ah() const { return std::uint8_t(ax >> 8); }
    std::uint8_t bl() const { return std::uint8_t(bx); }
    std::uint8_t bh() const { return std::uint8_t(bx >> 8); }
    std::uint8_t cl() const { return std::uint8_t(cx); }
    std::uint8_t ch() const { return std::uint8_t(cx >> 8); }
    std::uint8_t dl() const { return std::uint8_t(dx); }
    std::uint8_t dh() const { return std::uint8_t(dx >> 8); }
    // Replaces the low half only: AX 0x4C00 with v 0x07 becomes 0x4C07.
    void set_al(std::uint8_t v) { ax = std::uint16_t((ax & 0xFF00) | v); }
    void set_ah(std::uint8_t v) { ax = std::uint16_t((ax & 0x00FF) | (v << 8)); }
    void set_dl(std::uint8_t v) { dx = std::uint16_t((dx & 0xFF00) | v); }

    // A DOS-style failure: carry set and the code in AX.
    void fail(std::uint16_t code) {
        // Overwrites all of AX, so a result placed there earlier is lost.
        ax = code;
        set_carry(true);
    }
    // Leaves AX as it is, so a handler may store its result before or after this call.
    void succeed() { set_carry(false); }
};

}  // namespace host
