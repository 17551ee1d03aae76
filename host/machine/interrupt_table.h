#pragma once
// The interrupt vector table at address 0 and the native code behind the
// resident code addresses it points to.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "host/machine/far_address.h"
#include "host/machine/real_memory.h"
#include "host/machine/registers.h"

namespace host {

using native_handler = std::function<void(registers&)>;

class interrupt_table {
public:
    explicit interrupt_table(real_memory& memory) : memory_(memory) {}

    // Registers native code at a fresh resident code address. `entry_bytes`
    // (at most 16) are written at that address, so code that inspects an
    // entry point reads real bytes; returns 0 when the code area is full.
    far_address install_native(native_handler handler, const std::string& entry_bytes = {});
    // Registers native code at a given address (a program's own code segment).
    void register_native(far_address at, native_handler handler);
    void unregister_native(far_address at);

    far_address vector(std::uint8_t number) const;
    void set_vector(std::uint8_t number, far_address handler);

    // Calls the native code at `at`; false when nothing is registered there
    // (the registers are then left alone, as an IRET would).
    bool call(far_address at, registers& regs) const;
    // Reads vector `number` and calls the handler it names.
    bool int86(std::uint8_t number, registers& regs) const;

private:
    real_memory& memory_;
    std::map<std::uint32_t, native_handler> handlers_;  // by linear address
    std::uint32_t next_entry_ = 0;
};

}  // namespace host
