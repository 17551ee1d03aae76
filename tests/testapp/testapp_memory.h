#pragma once
// The test program's records in real memory: one block from the disk
// system, handed out front to back, and a console line writer.
#include <cstdint>
#include <cstring>

#include "platform/far_memory.h"

// Takes a block of `bytes` from the disk system for the run; false when it refuses.
bool app_memory_start(std::uint32_t bytes);
// `bytes` zeroed bytes, word aligned, from the block (0 when it is used up).
far_address app_place(std::uint32_t bytes);
far_address app_string(const char* text);
// A buffer of `capacity` bytes holding `text`.
far_address app_buffer(std::uint32_t capacity, const char* text);

template <class R>
void app_write(far_address at, const R& record) {
    if (std::uint8_t* p = far_pointer(at, sizeof(R))) std::memcpy(p, &record, sizeof(R));
}
template <class R>
R app_read(far_address at) {
    R record{};
    if (const std::uint8_t* p = far_pointer(at, sizeof(R))) std::memcpy(&record, p, sizeof(R));
    return record;
}

// Writes one line, printf style, to the DOS console (handle 1).
void app_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
