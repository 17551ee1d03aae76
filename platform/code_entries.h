#pragma once
// Entry points of the shell's own code that others call: the window
// services draw type-24 objects by calling the far address in their
// line_block with ES:BX = a parameter block and take AX back; and the
// interrupt handlers the shell puts in the vector table while its formatter
// runs.
#include <cstdint>

#include "platform/far_memory.h"

using far_callback = std::uint16_t (*)(far_address parameter_block);

// Makes `at` (a few bytes of the shell's own memory that stand for its code)
// an entry point that runs `callback` with the caller's ES:BX and answers its
// result in AX. Registering the same address again replaces the callback, so
// every start of the shell may register afresh.
void register_far_callback(far_address at, far_callback callback);

// The registers an interrupt handler of the shell receives and hands back.
struct interrupt_frame {
    std::uint16_t ax, bx, cx, dx, ds, es, si, di, flags;
    std::uint8_t ah() const { return std::uint8_t(ax >> 8); }
    std::uint8_t al() const { return std::uint8_t(ax); }
    std::uint8_t dl() const { return std::uint8_t(dx); }
};
namespace interrupt_flags {
constexpr std::uint16_t carry = 0x0001, zero = 0x0040;
}
using interrupt_routine = void (*)(interrupt_frame& frame);

// Makes `at` an entry point that runs `routine` on the registers of the
// interrupt; registering again replaces it. A vector set to `at` with 25h
// then leads there.
void register_interrupt_entry(far_address at, interrupt_routine routine);
// What a handler does when it jumps on to the vector it replaced: the code at
// `vector` answers the interrupt with these registers.
void chain_interrupt(far_address vector, interrupt_frame& frame);
