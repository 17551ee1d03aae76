/*
 * Carries calls between 16-bit word records and the event_queue. Each operation reads its
 * arguments through the bounds-checked helpers, makes one call on the queue and writes the results
 * back as words; only a message takes another way, into the program's memory.
 */
#include "host/window_services/events_calls.h"

namespace host {

namespace {
// A word past the end of a short record reads as 0.
std::uint16_t word(const ws_words& w, std::size_t i) { return i < w.in.size() ? w.in[i] : 0; }

// Writes past the end are dropped. Only the low 16 bits are kept, so -1 is stored as 65535, which
// signed_word reads back as -1.
void put(ws_words& w, std::size_t i, int value) {
    if (i < w.out.size()) w.out[i] = std::uint16_t(value);
}

int signed_word(const ws_words& w, std::size_t i) { return std::int16_t(word(w, i)); }

mouse_rectangle rectangle_at(const ws_words& w, std::size_t first) {
    mouse_rectangle r;
    // A flag other than 0 and 2 acts like 1, waiting for the pointer to enter.
    r.active = word(w, first) != 0;
    r.leave = word(w, first) == 2;
    r.x = signed_word(w, first + 1);
    r.y = signed_word(w, first + 2);
    r.w = signed_word(w, first + 3);
    r.h = signed_word(w, first + 4);
    return r;
}
}  // namespace

void ws_op_wait_multi(event_queue& events, ws_words words, real_memory& memory, far_address message) {
    wait_request request;
    request.events = word(words, 0);
    request.clicks = word(words, 1);
    request.button_mask = word(words, 2);
    request.button_state = word(words, 3);
    request.rectangle1 = rectangle_at(words, 4);
    request.rectangle2 = rectangle_at(words, 9);
    // wait_multi looks at the event bits and not at `active`, so the bit has to go here or an
    // unwatched rectangle could end the wait.
    if (!request.rectangle1.active) request.events &= std::uint16_t(~event_bits::rectangle1);
    if (!request.rectangle2.active) request.events &= std::uint16_t(~event_bits::rectangle2);
    // Low word 1 and high word 1 give 65537 ms. Widening before the shift keeps a high word of
    // 0x8000 or more out of the sign bit of an int.
    request.timer_ms = std::uint32_t(word(words, 14)) | (std::uint32_t(word(words, 15)) << 16);

    wait_result r = events.wait_multi(request);
    if (r.events & event_bits::message) {
        std::uint8_t bytes[16];
        for (std::size_t i = 0; i < 8; ++i) {
            // Low byte first whatever the host's byte order: 0x1234 becomes 0x34, 0x12.
            bytes[2 * i] = std::uint8_t(r.message[i]);
            bytes[2 * i + 1] = std::uint8_t(r.message[i] >> 8);
        }
        memory.write_block(message, bytes, sizeof bytes);
    }
    put(words, 0, r.events);
    put(words, 1, r.x);
    put(words, 2, r.y);
    put(words, 3, r.buttons);
    put(words, 4, r.shift);
    put(words, 5, r.key);
    put(words, 6, r.clicks);
}

// Word 0 is the result (the clicks counted, or 1); the pointer follows in words 1-4.
void ws_op_wait_button(event_queue& events, ws_words words) {
    wait_result r = events.wait_button(word(words, 0), word(words, 1), word(words, 2));
    put(words, 0, r.clicks);
    put(words, 1, r.x);
    put(words, 2, r.y);
    put(words, 3, r.buttons);
    put(words, 4, r.shift);
}

void ws_op_double_click(event_queue& events, ws_words words) {
    // Any second word but 1 only reads the speed.
    put(words, 0, events.double_click(signed_word(words, 0), word(words, 1) == 1));
}

void ws_op_pointer_state(event_queue& events, ws_words words) {
    pointer_reading p = events.pointer_state();
    put(words, 0, 1);
    put(words, 1, p.x);
    put(words, 2, p.y);
    put(words, 3, p.buttons);
    put(words, 4, p.shift);
}

void ws_op_window_update(event_queue& events, ws_words words) {
    put(words, 0, events.window_update(signed_word(words, 0)) ? 1 : 0);
}

}  // namespace host
