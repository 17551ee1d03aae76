#pragma once
// The shell's program entry, registered with the machine under the shell's
// DOS name and started with the segment of its program prefix.
#include <cstdint>

extern "C" void korvane_shell_entry(std::uint16_t psp_segment);
