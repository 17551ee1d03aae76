#pragma once
// Opcodes 21, 25, 26, 79 and 107 on the words of the call record. Each reads
// integer-in and writes integer-out; integer-out word 0 is the first result
// listed for the opcode and the others follow in order:
//
//   25 wait_multi   in:  events, clicks, button mask, button state,
//                        rectangle 1 (flag, x, y, w, h), rectangle 2 (flag, x, y, w, h),
//                        timer low, timer high (milliseconds)
//                   out: events, x, y, buttons, shift, key, clicks
//                   the message, when one came, is copied to the 16 bytes at address-in 0
//   21 wait_button  in:  clicks, button mask, button state
//                   out: clicks, x, y, buttons, shift
//   26 double_click in:  speed, 0 read / 1 set     out: speed
//   79 pointer      out: 1, x, y, buttons, shift
//  107 update       in:  1 begin, 0 end, 3 take mouse, 2 return it    out: 1, or 0 for another mode
//
// A rectangle flag of 0 leaves the rectangle unwatched (whatever the event
// mask says), 1 waits for the pointer to enter it, 2 for it to leave.
#include <cstdint>
#include <span>

#include "host/machine/far_address.h"
#include "host/machine/real_memory.h"
#include "host/window_services/events.h"

namespace host {

struct ws_words {
    std::span<const std::uint16_t> in;  // integer-in
    std::span<std::uint16_t> out;       // integer-out
};

void ws_op_wait_multi(event_queue& events, ws_words words, real_memory& memory, far_address message);
void ws_op_wait_button(event_queue& events, ws_words words);
void ws_op_double_click(event_queue& events, ws_words words);
void ws_op_pointer_state(event_queue& events, ws_words words);
void ws_op_window_update(event_queue& events, ws_words words);

}  // namespace host
