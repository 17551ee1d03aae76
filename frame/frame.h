#pragma once
// The program frame's small services that the whole shell uses: the busy
// pointer, free strings of the resource file and alerts of the resource file
// with values formatted into them. The globals they share live in
// frame/frame_storage.h.
#include <cstdint>

#include "frame/frame_storage.h"

// Busy pointer when the flag is not 0, else the arrow.
void show_busy(std::int16_t flag);
// The text of free string `index`, in a static 256-byte buffer that the next
// call overwrites. An unknown index gives an empty text.
char* free_string(std::int16_t index);
// Shows alert `alert_index`; `arguments` is null or the words its %W, %L and
// %S conversions take in order. -> the button chosen, 1 to 3.
std::int16_t show_alert(std::int16_t default_button, std::int16_t alert_index, const std::uint16_t* arguments);
