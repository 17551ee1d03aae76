#pragma once
// Interrupt 1Ah, the BIOS clock. Function 00h answers the ticks (18.2 a
// second) since the presenter's time began in CX (high) and DX (low), and
// AL 0: no midnight has passed. Its time is the presenter's: real time in a
// window, virtual time headless, so a program that paces its drawing by
// the clock draws the same frames in every headless run. Other functions
// leave the registers as they were.
#include "host/display/presenter.h"
#include "host/machine/machine.h"

namespace host {

void install_bios_clock(machine& m, presenter& display);

}  // namespace host
