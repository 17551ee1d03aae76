/*
 * Binds far addresses to native routines through the machine's interrupt table. An entry unpacks
 * the machine registers, runs the routine and puts its answer back. Interrupt handlers work on an
 * interrupt_frame, which frame_of and store convert both ways, and chain_interrupt uses the same
 * pair to hand a frame on.
 */
#include "platform/code_entries.h"

#include "host/machine/machine.h"

void register_far_callback(far_address at, far_callback callback) {
    if (!at || !callback) return;
    host::current_machine().interrupts.register_native(
        at, [callback](host::registers& r) { r.ax = callback(host::make_far(r.es, r.bx)); });
}

namespace {
interrupt_frame frame_of(const host::registers& r) { return {r.ax, r.bx, r.cx, r.dx, r.ds, r.es, r.si, r.di, r.flags}; }
void store(const interrupt_frame& f, host::registers& r) {
    r.ax = f.ax;
    r.bx = f.bx;
    r.cx = f.cx;
    r.dx = f.dx;
    r.ds = f.ds;
    r.es = f.es;
    r.si = f.si;
    r.di = f.di;
    r.flags = f.flags;
}
}  // namespace

void register_interrupt_entry(far_address at, interrupt_routine routine) {
    if (!at || !routine) return;
    host::current_machine().interrupts.register_native(at, [routine](host::registers& r) {
        // The routine edits a copy; its changes, flags included, reach the machine when store
        // runs.
        interrupt_frame f = frame_of(r);
        routine(f);
        store(f, r);
    });
}

void chain_interrupt(far_address vector, interrupt_frame& frame) {
    host::registers r;
    store(frame, r);
    host::current_machine().interrupts.call(vector, r);
    frame = frame_of(r);
}
