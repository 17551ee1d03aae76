#pragma once
// What the services need of a presenter, and nothing more: they do not know
// which one they have. Implementations: sdl_presenter (a real window, mouse,
// keyboard, audio) and headless_presenter (session scripts, virtual time, PNG).
//
// Input is turned into PC terms here: key codes are scan code in the high
// byte and character in the low byte (Escape 0x011B, Enter 0x1C0D); shift
// bits 0x01 right shift, 0x02 left shift, 0x04 control, 0x08 alternate;
// button bit 0x01 is the left button.
#include <cstdint>
#include <string>
#include <vector>

#include "host/display/framebuffer.h"

namespace host {

struct input_event {
    enum class kind {
        pointer_moved,
        button_pressed,
        button_released,
        key_pressed,
        shift_changed,
        close_requested,
        files_dropped
    };
    kind what = kind::pointer_moved;
    int x = 0, y = 0;           // pointer position after the event
    std::uint16_t buttons = 0;  // button state after the event
    std::uint16_t shift = 0;    // shift state after the event
    std::uint16_t key = 0;      // key_pressed: the PC key code
    std::uint32_t time_ms = 0;  // presenter time of the event
    // files_dropped: host files and folders dropped on the window at (x, y),
    // as the host's file manager named them (absolute paths).
    std::vector<std::string> paths;
};

struct pointer_reading {
    int x = 0, y = 0;
    std::uint16_t buttons = 0;
    std::uint16_t shift = 0;
};

// Pointer shapes as the services name them (opcode 78).
namespace pointer_shapes {
constexpr int arrow = 0, busy = 2;
}

class presenter {
public:
    virtual ~presenter() = default;

    // The program is waiting and everything delivered so far has been handled:
    // append what input is due. With `block`, wait until at least one event
    // exists (the SDL2 window sleeps on its queue; a headless script takes its
    // next line, or ends with close_requested). Without, return at once.
    virtual void collect_input(std::vector<input_event>& out, bool block) = 0;

    // As collect_input with `block`, but the program also waits for a timer:
    // return once something is due or presenter time reaches `deadline_ms`.
    // A headless script still takes its next line (the program is waiting
    // for input); with none left, time simply runs to the deadline.
    virtual void collect_input_until(std::vector<input_event>& out, std::uint32_t deadline_ms) = 0;

    // The program looks at input while it works and goes on at once (a
    // wait whose time is already up: a poll between two steps of a copy).
    // The window hands over what it has; a headless script takes its next
    // line when that line is due (see headless_presenter).
    virtual void look_for_input(std::vector<input_event>& out) { collect_input(out, false); }

    // The program is inside a call of the services (a DOS call, a window or
    // graphics call) and may stay there a while: keep the window alive. At
    // most once a display frame the window shows the frame if it changed,
    // answers its window system (exposure, resizing) and appends the input
    // that came, which the services queue without handing it to the
    // program; the program is never entered from here. Never waits.
    virtual void keep_alive(std::vector<input_event>& out) {}

    // The pointer as the program polls it (a drag loop). A headless drag moves
    // one step a poll, so the loop sees every step.
    virtual pointer_reading poll_pointer() = 0;

    // Milliseconds of presenter time: real time in a window, virtual time
    // headless (advanced by script lines and by waits for timers).
    virtual std::uint32_t now_ms() = 0;
    // A timer wait of the program: sleeps (window) or advances virtual time.
    virtual void wait_ms(std::uint32_t ms) = 0;

    // The frame changed; show it when convenient.
    virtual void frame_changed(const framebuffer& frame) = 0;

    // Queue a square-wave tone; returns at once, tones play in order.
    virtual void play_tone(unsigned frequency_hz, unsigned duration_ticks) = 0;

    // The pointer's look, drawn by the presenter over the frame (never into
    // it, so frames compare equal across presenters).
    virtual void show_pointer(int shape, bool hidden) = 0;

    // A modal dialog or alert now waits for the user (its name), or none does
    // (empty). A headless script that runs out names it when it gives up.
    virtual void modal_waiting(const std::string& name) {}
};

}  // namespace host
