#pragma once
// The platform layer's static storage, one record in the data segment.
#include <cstdint>

#include "platform/dos_calls.h"
#include "platform/graphics_calls.h"
#include "platform/window_calls.h"

struct platform_storage {
    dos_register_block dos_registers;
    std::uint16_t dos_error_flag;
    // dos_volume_label's transfer area and extended file control block.
    std::uint8_t label_area[128];
    std::uint8_t label_fcb[40];
    ws_call_lists ws;
    gs_call_lists gs;
};

platform_storage& platform_data();
