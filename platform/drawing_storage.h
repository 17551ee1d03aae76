#pragma once
// The drawing layer's static storage, one record in the data segment.
#include <cstdint>

#include "platform/drawing.h"
#include "platform/drawing_calls.h"
#include "platform/graphics_calls.h"

struct drawing_storage {
    screen_metrics metrics;
    gs_open_answers open;
    // The settings last sent; 0 until the first is sent.
    std::int16_t write_mode, text_colour, line_colour, fill_interior, fill_style, text_height;
    raster_descriptor source, destination;
    // Dotted lines: two patterns for non-vertical segments by the parity of
    // the left end's y, four for vertical ones by (x & 1) + 2 * (y & 1).
    std::uint16_t dotted[6] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0xAAAA, 0x5555};
    far_address text_array;
};

drawing_storage& drawing_data();
