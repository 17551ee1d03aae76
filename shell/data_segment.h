#pragma once
// The shell's data segment: all of its static storage, one record per
// subsystem, placed in the machine's memory just after the program prefix.
// It is built afresh at every start of the shell, so a restart after a
// launched program begins clean; only the window services' shell buffer
// carries state across runs.
//
// A subsystem adds its storage record with an include and one line in
// KORVANE_DATA_SEGMENT_RECORDS: `record(type, stem)` adds a member `stem` and
// defines the accessor `type& stem_data();`, which the subsystem declares in
// its own storage header. Records must be trivially destructible; default
// member initialisers form the initialised part, every other byte starts 0.
#include <cstdint>

#include "config/config_storage.h"
#include "dialogs/dialogs_storage.h"
#include "dirs/dirs_storage.h"
#include "dragdrop/drag_storage.h"
#include "fileops/fileops_storage.h"
#include "fileops/info_storage.h"
#include "frame/frame_storage.h"
#include "launch/launch_storage.h"
#include "platform/drawing_storage.h"
#include "platform/platform_storage.h"
#include "shell/keyboard_storage.h"
#include "windows/views_storage.h"
#include "windows/windows_storage.h"

#define KORVANE_DATA_SEGMENT_RECORDS(record)                                                                         \
    record(platform_storage, platform) record(dirs_storage, dirs) record(config_storage, config)                     \
        record(drawing_storage, drawing) record(views_storage, views) record(frame_storage, frame)                   \
            record(windows_storage, windows) record(launch_storage, launch) record(keyboard_storage, keyboard)       \
                record(dragdrop_storage, dragdrop) record(fileops_storage, fileops) record(dialogs_storage, dialogs) \
                    record(info_storage, info)

struct data_segment {
#define KORVANE_DATA_SEGMENT_MEMBER(type, stem) type stem;
    KORVANE_DATA_SEGMENT_RECORDS(KORVANE_DATA_SEGMENT_MEMBER)
#undef KORVANE_DATA_SEGMENT_MEMBER
};

// Offsets in the segment are 16-bit near addresses.
static_assert(sizeof(data_segment) <= 0xFFF0, "the data segment must fit one 64 KiB segment");

// Zero-fills the segment at `segment`:0 of the current machine, constructs
// the initialised part and makes it current. False when it does not fit in
// memory.
bool data_segment_start(std::uint16_t segment);
// The segment value of the current data segment (0 before the first start).
std::uint16_t data_segment_segment();
data_segment& current_data_segment();
constexpr std::uint32_t data_segment_size() { return sizeof(data_segment); }
// Paragraphs the shell's memory block needs: the program prefix and the data
// segment (what function 4Ah shrinks the block to).
constexpr std::uint16_t data_segment_block_paragraphs() {
    return std::uint16_t(0x10 + (sizeof(data_segment) + 15) / 16);
}
