#pragma once
// The graphics services as the shell reaches them: interrupt 0xEF with
// CX = 0x473 and DS:DX the parameter block (five far pointers: control,
// integer-in, point-in, integer-out, point-out). Each operation reads its
// inputs from those lists, draws on the one screen workstation and writes
// its results back; control word 2 receives the number of points and word 4
// the number of integers written out.
//
// There is one workstation; handles are answered but not checked, so a
// caller that reuses an old handle still draws on the screen.
#include <cstdint>

#include "host/graphics_services/workstation.h"
#include "host/machine/registers.h"

namespace host {

class graphics_services {
public:
    graphics_services(real_memory& memory, screen_mode mode);

    workstation& screen() { return screen_; }
    bool open() const { return open_; }
    // The handle open (100) returns.
    static constexpr std::uint16_t workstation_handle = 1;

    // One call: the registers of an int 0xEF with CX = 0x473.
    void handle_trap(registers& regs);

    struct call;  // one decoded parameter block (wire_decoder.cpp)

private:
    void open_workstation(call& c);

    real_memory& memory_;
    workstation screen_;
    bool open_ = false;
};

}  // namespace host
