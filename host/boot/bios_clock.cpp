/*
 * Serves interrupt 1Ah through a native handler that holds a reference to the presenter, which
 * must outlive it.
 */
#include "host/boot/bios_clock.h"

namespace host {

void install_bios_clock(machine& m, presenter& display) {
    far_address entry = m.interrupts.install_native([&display](registers& r) {
        if (r.ah() != 0x00) return;
        // 18.2 ticks a second: 1 193 180 Hz divided by 65 536.
        const std::uint64_t ticks = std::uint64_t(display.now_ms()) * 1193180 / 65536 / 1000;
        // After 3 600 000 ms ticks is 65543: CX 1, DX 7.
        r.cx = std::uint16_t(ticks >> 16);
        r.dx = std::uint16_t(ticks);
        r.set_al(0);
    });
    m.interrupts.set_vector(0x1A, entry);
}

}  // namespace host
