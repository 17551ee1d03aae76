#pragma once
// The presenter with no window: input from a session script, virtual time,
// frames as PNG files, state as JSON dumps.
//
// A line is taken only when the program waits for input (collect_input with
// `block`) and every event of the previous line has been handed over; each
// action line first advances virtual time by 1000 ms, more than the slowest
// double-click time. A drag moves one step each time the program looks at
// the pointer (a poll, or a wait with nothing else to report), so its drag
// loop sees every step. A program that polls the pointer in a loop (a
// rubber band after `press`) waits for input too: when a poll finds nothing
// changed since the last one and the program slept in between (or polled
// many times over), the next line is taken, so `press`, `move`, `release`
// drive such a loop. While the program works it looks for input between
// its steps (look_for_input, a wait whose time is up): each look is one
// display frame of virtual time, and the next line is taken at a look once
// it is due, a second of virtual time after the line before it (a `wait`
// line adds its time), so a copy goes on for a while between two lines.
// At the end of the script the presenter closes once; if
// the program still waits 10 s of virtual time later it gives up, naming
// the modal dialog that waits, if any.
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "host/display/dump_registry.h"
#include "host/display/presenter.h"
#include "host/display/session_script.h"

namespace host {

class headless_presenter : public presenter {
public:
    // The script is read line by line as the program asks for input. Lines
    // of a file can be checked first with `check_script`.
    headless_presenter(std::unique_ptr<std::istream> script, const framebuffer& frame, const dump_registry& dumps);

    // Every line of `text`; the first that is not part of the language as
    // "line N: reason", or empty when all are.
    static std::string check_script(std::istream& text);

    // Called when the presenter gives up (a failed snap or dump, a bad line,
    // a program that outlives its script). It must not return; the default
    // prints `message` on standard error and exits with code 3.
    std::function<void(const std::string& message)> give_up;
    // Whether a line can be read without waiting, asked before a look of a
    // working program takes one (a script on standard input may not have
    // its next line yet). Unset: always.
    std::function<bool()> line_ready;

    void collect_input(std::vector<input_event>& out, bool block) override;
    void collect_input_until(std::vector<input_event>& out, std::uint32_t deadline_ms) override;
    void look_for_input(std::vector<input_event>& out) override;
    pointer_reading poll_pointer() override;
    std::uint32_t now_ms() override { return now_; }
    void wait_ms(std::uint32_t ms) override;
    void frame_changed(const framebuffer& frame) override { frame_ = &frame; }
    void play_tone(unsigned frequency_hz, unsigned duration_ticks) override {}
    void show_pointer(int shape, bool hidden) override {}
    void modal_waiting(const std::string& name) override { modal_ = name; }

    static constexpr std::uint32_t line_ms = 1000;
    static constexpr std::uint32_t click_spacing_ms = 50;
    static constexpr std::uint32_t frame_ms = 16;
    static constexpr std::uint32_t give_up_ms = 10000;
    static constexpr int drag_step = 4;
    // Polls without a sleep between them that count as waiting.
    static constexpr int idle_polls = 1000;
    // Virtual time a poll takes once the script has ended, so a loop that
    // only polls still reaches the give-up time.
    static constexpr std::uint32_t ended_poll_ms = 10;

private:
    struct point {
        int x, y;
    };

    // `at_look`: taken while the program works, at the time it has reached.
    bool take_line(std::vector<input_event>& out, bool at_look = false);
    void perform(const script_action& a, std::vector<input_event>& out);
    void script_ended(std::vector<input_event>& out);
    void check_give_up();
    void fail(const std::string& message);
    void drag_step_to_program(std::vector<input_event>& out);
    bool poll_is_idle();
    input_event event(input_event::kind what) const;
    std::uint16_t shift() const { return held_shift_; }

    std::unique_ptr<std::istream> script_;
    int line_number_ = 0;
    const framebuffer* frame_;
    const dump_registry& dumps_;

    std::uint32_t now_ = 0;
    std::uint32_t due_ = line_ms;  // when a look of a working program may take the next line
    int x_ = 0, y_ = 0;
    std::uint16_t buttons_ = 0;
    std::uint16_t held_shift_ = 0;

    std::deque<point> drag_;  // steps still to come
    bool dragging_ = false;
    bool step_unpolled_ = false;  // a wait took the last step; the next poll shows it
    std::vector<input_event> pending_;

    pointer_reading last_poll_{-1, -1, 0, 0};
    bool slept_since_poll_ = false;
    int same_polls_ = 0;

    bool ended_ = false;
    std::uint32_t ended_at_ = 0;
    std::string modal_;
};

}  // namespace host
