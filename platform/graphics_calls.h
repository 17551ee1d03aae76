#pragma once
// The shell's binding to the graphics services (interrupt EFh, CX = 0x473,
// DS = the data segment, DX = offset of the parameter block). The parameter
// block holds far addresses of five lists: control, integer-in, point-in,
// integer-out and point-out. Control words: 0 opcode, 1 point-in count,
// 3 integer-in count, 5 sub-function, 6 workstation handle, 7-8 and 9-10 the
// far addresses of two raster descriptors; words 2 and 4 are never used.
// The drawing layer (platform/drawing*) builds every operation on gs_call.
#include <cstdint>

#include "platform/far_memory.h"

struct gs_parameter_block {
    far_address control, integer_in, point_in, integer_out, point_out;
};
static_assert(sizeof(gs_parameter_block) == 20);

// A raster as the services read it: address 0 is the screen.
struct raster_descriptor {
    far_address address;
    std::int16_t width, height, words_per_line;
    std::int16_t format;  // 0 device, 1 standard
    std::int16_t planes;
    std::int16_t reserved[3];
};
static_assert(sizeof(raster_descriptor) == 20);

struct gs_call_lists {
    gs_parameter_block block;
    std::int16_t control[12];
    std::int16_t integer_in[128];
    std::int16_t point_in[20];  // 10 points, x then y
    std::int16_t integer_out[10];
    std::int16_t point_out[10];
    std::int16_t handle;  // the workstation handle sent in control word 6
};

gs_call_lists& gs_lists();
// Sets control words 0 (opcode), 1 (points), 3 (integers) and 6 (handle) and
// traps. The parameter block keeps whatever list addresses the caller set; a
// caller that points a list elsewhere restores it with gs_restore_lists.
void gs_call(std::uint16_t opcode, std::uint16_t points, std::uint16_t integers);
void gs_restore_lists();
// Stores a raster descriptor's far address in control words 7-8 (slot 0) or
// 9-10 (slot 1).
void gs_set_raster(unsigned slot, far_address descriptor);
