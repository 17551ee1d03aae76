#pragma once
// The BIOS console: int 10h (video, teletype output) and int 16h (keyboard).
// Text written is kept (`text`) and copied to the host's standard output; keys
// come from a queue the presenter fills. The disk system's console functions
// reach these through the interrupt table, so a program that replaces the
// vectors (the shell while its formatter runs) sees every request.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "host/machine/registers.h"

namespace host {

class bios_console {
public:
    void video(registers& r);
    void keyboard(registers& r);

    void push_key(std::uint16_t pc_key_code) { keys_.push_back(pc_key_code); }
    // Called when a program reads a key and none is queued; it may wait for
    // input and push keys. Without one, or when it returns false, the read
    // answers 0 (no key) instead of blocking forever.
    void set_key_wait(std::function<bool()> wait) { wait_ = std::move(wait); }
    void set_echo(bool to_standard_output) { echo_ = to_standard_output; }
    const std::string& text() const { return text_; }

private:
    void put(char c);
    bool have_key();

    std::deque<std::uint16_t> keys_;
    std::function<bool()> wait_;
    std::string text_;
    bool echo_ = true;
    std::uint8_t column_ = 0, row_ = 0;
};

}  // namespace host
