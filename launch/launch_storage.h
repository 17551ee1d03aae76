#pragma once
// The static buffers of launching, one record in the data segment.
#include <cstdint>

#include "platform/far_memory.h"

// The formatter's three interrupt handlers: the bytes that stand for their
// code, the vectors they replaced, the key script (key words, scan code high
// and character low, ended by 0), the next word's index and the count of
// line requests (08h, 0Ah). The handlers are native code and reach this
// record through the data segment, whatever DS holds when they are called.
struct format_hooks {
    std::uint8_t keyboard_entry[16], video_entry[16], dos_entry[16];
    far_address saved_keyboard, saved_video, saved_dos;
    std::uint16_t key_script[4] = {0x1C0D, 0x314E, 0x1C0D, 0};  // Enter, N, Enter
    std::uint16_t script_position;
    std::uint16_t line_requests;
};

struct launch_storage {
    char drive_folder[65];  // the parts of the opened item's window path
    char path_name[9];
    char path_extension[4];
    char tail_copy[128];  // the tail set aside while the interpreter's is built
    char base_name[13];
    char parameters_field[12];  // the dialog's 11-character name field
    far_address comspec;        // where the services keep COMSPEC='s value
    char comspec_name[9] = "COMSPEC=";
    format_hooks hooks;
    char drive_text[3];  // the drive being formatted: "A", then "A:"
    char drive_root[7];  // "A:\*.*", to look for what formatting left
    std::uint8_t find_area[44];
};

launch_storage& launch_data();
