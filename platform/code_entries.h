#pragma once
// Entry points of the shell's own code that the resident services call
// back: the window services draw type-24 objects by calling the far address
// in their line_block with ES:BX = a parameter block and take AX back.
#include <cstdint>

#include "platform/far_memory.h"

using far_callback = std::uint16_t (*)(far_address parameter_block);

// Makes `at` (a few bytes of the shell's own memory that stand for its code)
// an entry point that runs `callback` with the caller's ES:BX and answers its
// result in AX. Registering the same address again replaces the callback, so
// every start of the shell may register afresh.
void register_far_callback(far_address at, far_callback callback);
