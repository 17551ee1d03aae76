#include "host/disk_system/bios_console.h"

#include <cstdio>

namespace host {

void bios_console::put(char c) {
    text_ += c;
    if (echo_) {
        std::fputc(c, stdout);
        if (c == '\n') std::fflush(stdout);
    }
    if (c == '\r')
        column_ = 0;
    else if (c == '\n')
        row_ = std::uint8_t(row_ < 24 ? row_ + 1 : 24);
    else if (c == '\b')
        column_ = std::uint8_t(column_ ? column_ - 1 : 0);
    else if (++column_ >= 80) {
        column_ = 0;
        row_ = std::uint8_t(row_ < 24 ? row_ + 1 : 24);
    }
}

// A text console of 80 by 25 in mode 3; output other than characters
// (cursor shape, palette, pixels) has nowhere to go and is accepted.
void bios_console::video(registers& r) {
    switch (r.ah()) {
        case 0x02:  // set cursor position
            row_ = r.dh();
            column_ = r.dl();
            break;
        case 0x03:  // cursor position and shape
            r.dx = std::uint16_t((row_ << 8) | column_);
            r.cx = 0x0607;
            break;
        case 0x09:  // character and attribute at the cursor, CX times
        case 0x0A:
            for (std::uint16_t i = 0; i < r.cx; ++i) text_ += char(r.al());
            break;
        case 0x0E:  // teletype
            put(char(r.al()));
            break;
        case 0x0F:  // video mode: 80-column colour text, page 0
            r.ax = 0x5003;
            r.bx &= 0x00FF;
            break;
        default:
            break;
    }
}

bool bios_console::have_key() {
    if (keys_.empty() && wait_) wait_();
    return !keys_.empty();
}

void bios_console::keyboard(registers& r) {
    switch (r.ah()) {
        case 0x00:  // read key
        case 0x10:
            if (have_key()) {
                r.ax = keys_.front();
                keys_.pop_front();
            } else {
                r.ax = 0;
            }
            break;
        case 0x01:  // key status: zero flag clear and the key in AX when one waits
        case 0x11:
            r.set_zero(keys_.empty());
            if (!keys_.empty()) r.ax = keys_.front();
            break;
        case 0x02:  // shift state
        case 0x12:
            r.ax &= 0xFF00;
            break;
        default:
            break;
    }
}

}  // namespace host
