#pragma once
// The keyboard's static storage, one record in the data segment: the
// letters typed so far to select an item by the start of its name.
#include <cstdint>

constexpr int typed_prefix_size = 13;  // a NAME.EXT and its terminator

struct keyboard_storage {
    char typed_prefix[typed_prefix_size];
    std::int16_t typed_length;
};

keyboard_storage& keyboard_data();
