/*
 * Builds the shell's storage in the machine's memory and hands out its records through one shared
 * pointer, so data_segment_start must succeed before any accessor is called.
 */
#include "shell/data_segment.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "host/machine/machine.h"
#include "platform/far_memory.h"

// A restart constructs over the old record without running a destructor.
static_assert(std::is_trivially_destructible_v<data_segment>);

namespace {
data_segment* active = nullptr;
}  // namespace

bool data_segment_start(std::uint16_t segment) {
    auto& memory = host::current_machine().memory;
    void* place = memory.pointer(host::make_far(segment, 0), sizeof(data_segment));
    // Nothing has changed yet: an earlier segment, if any, stays current.
    if (!place) return false;
    std::memset(place, 0, sizeof(data_segment));
    active = new (place) data_segment{};
    set_near_segment(segment, sizeof(data_segment));
    return true;
}

std::uint16_t data_segment_segment() { return near_segment(); }

data_segment& current_data_segment() {
    if (!active) std::abort();  // storage used before the shell started: a wiring fault
    return *active;
}

#define KORVANE_DATA_SEGMENT_ACCESSOR(type, stem) \
    type& stem##_data() { return current_data_segment().stem; }
// For example, record(dirs_storage, dirs) defines dirs_data(), which returns the member dirs.
KORVANE_DATA_SEGMENT_RECORDS(KORVANE_DATA_SEGMENT_ACCESSOR)
#undef KORVANE_DATA_SEGMENT_ACCESSOR
