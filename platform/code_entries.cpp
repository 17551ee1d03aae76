#include "platform/code_entries.h"

#include "host/machine/machine.h"

void register_far_callback(far_address at, far_callback callback) {
    if (!at || !callback) return;
    host::current_machine().interrupts.register_native(at, [callback](host::registers& r) {
        r.ax = callback(host::make_far(r.es, r.bx));
    });
}
