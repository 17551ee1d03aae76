#pragma once
// The one event queue of the window services. Input from the presenter is
// turned into what the program waits for (opcodes 25 and 21): keys, button
// presses counted into single and double clicks, the pointer entering or
// leaving two rectangles, messages from the one message pipe, and a timer.
// Also the pointer poll (79), the double-click speed (26), the screen lock
// (107), the pointer's look (78 keeps its count elsewhere and reports here)
// and the modal-dialog notice for the presenter.
//
// The services look first. Every press goes to `route_press` before the
// program may see it, and every pointer move to `route_move`; a hook that
// returns true has consumed the event (a press on a window frame, the menu
// bar or a dialog), and the program never hears of it (nor of the release
// that ends that press). While the program has taken the mouse (107 with 3)
// the hooks are skipped. The services' own modal loops (menus, dialogs,
// frame drags) read raw input with `next_input` / `poll_input` and the
// pointer with `pointer_state`.
//
// Keys reach a DOS program's console only when it reads one: the BIOS
// keyboard takes them with `console_key`.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/display/dump_registry.h"
#include "host/display/presenter.h"

namespace host {

namespace event_bits {
constexpr std::uint16_t key = 1, button = 2, rectangle1 = 4, rectangle2 = 8, message = 16, timer = 32;
}

// The message the services post when host files were dropped on the window
// (see boot's host drop): word 3 the letter of the drive that shows the
// dropped items in its root, 4 and 5 where they were dropped, 6 how many.
constexpr std::uint16_t files_dropped_message = 60;

// Eight 16-bit words: code, sender, extra length, five words of data.
using ws_message = std::array<std::uint16_t, 8>;

struct mouse_rectangle {
    bool active = false;
    bool leave = false;  // false: wait for the pointer to be inside; true: outside
    int x = 0, y = 0, w = 0, h = 0;
};

struct wait_request {
    std::uint16_t events = 0;        // event_bits
    std::uint16_t clicks = 1;        // clicks to count up to (2: double clicks are reported)
    std::uint16_t button_mask = 1;   // buttons that matter
    std::uint16_t button_state = 1;  // their wanted state (bit set: down)
    mouse_rectangle rectangle1, rectangle2;
    std::uint32_t timer_ms = 0;
};

struct wait_result {
    std::uint16_t events = 0;  // the events that came, all of them at once
    int x = 0, y = 0;          // the pointer (for a button event: where it was pressed)
    std::uint16_t buttons = 0;
    std::uint16_t shift = 0;
    std::uint16_t key = 0;     // with event_bits::key
    std::uint16_t clicks = 0;  // with event_bits::button
    ws_message message{};      // with event_bits::message
};

class event_queue {
public:
    explicit event_queue(presenter& display);

    presenter& display() { return display_; }

    // Hooks of the window manager (see above). Unset hooks consume nothing.
    std::function<bool(const input_event&)> route_press;
    std::function<bool(const input_event&)> route_move;
    // The user closed the window (or the script ended): ask the program to
    // quit as its Quit command would.
    std::function<void()> on_close_requested;
    // Host files were dropped on the window. Called only from the program's
    // own wait (25), never from a loop of the services nor while the
    // program has taken the mouse (its polls during a copy), so a drop that
    // comes while a dialog, an alert or a copy runs waits until the program
    // is back at its event loop; one drop at a time. The hook returns true when
    // it posted a files_dropped_message; once the program has taken that
    // message and comes back to a wait for messages, its work on the drop is
    // done and on_drop_finished is called before the next drop is handed over.
    std::function<bool(int x, int y, const std::vector<std::string>& paths)> on_files_dropped;
    std::function<void()> on_drop_finished;
    // The program waits for messages in its own loop (as for drops): the
    // services may post what they held back. -> when to be asked again
    // (presenter time), or nothing: the wait then sleeps until input comes.
    std::function<std::optional<std::uint32_t>(std::uint32_t now)> on_message_wait;
    // The screen lock ended (107 with 0 brought the count to zero): a good
    // moment to draw what was held back.
    std::function<void()> on_update_end;
    // A wait is about to hand an event to the program, which may draw next:
    // what the services show only while it waits (an open menu box) goes.
    std::function<void()> on_return_to_program;

    // 25 and 21. Blocks until one of the wanted events comes. A wait whose
    // timer is already up when it starts is a poll: the presenter is asked
    // to look for input (look_for_input) and the wait returns at once.
    wait_result wait_multi(const wait_request& request);
    wait_result wait_button(std::uint16_t clicks, std::uint16_t mask, std::uint16_t state);

    // The program is inside a call (machine::keep_alive): the presenter
    // shows the frame and takes in the window's events, at most once a
    // frame. What comes is queued, never dispatched: routing could open a
    // menu or drag a frame in the middle of the program's call.
    void keep_alive();

    // 79: polls the presenter (a drag loop sees every step).
    pointer_reading pointer_state();

    // 26: speed 0 (slow) to 4 (fast); `set` changes it (clamped), and the
    // speed in force is returned either way.
    int double_click(int speed, bool set);
    std::uint32_t double_click_ms() const;
    static constexpr int default_speed = 2;

    // The message pipe: the program's own messages (12) and the services'
    // window messages, in the order posted, each addressed to an application.
    void post_message(std::uint16_t to_application, const ws_message& message);
    void drop_messages_for(std::uint16_t application);
    void drop_messages_if(const std::function<bool(const ws_message&)>& unwanted);
    std::size_t pending_messages() const { return messages_.size(); }
    // The application whose waits read the pipe (the one registered).
    void set_current_application(std::uint16_t application) { application_ = application; }

    // 107: 1 begin an update, 0 end it, 3 take the mouse, 2 give it back.
    // Counts nest; false for any other mode.
    bool window_update(int mode);
    bool updating() const { return update_depth_ > 0; }
    bool mouse_taken() const { return mouse_depth_ > 0; }
    // A program that ends leaves no lock behind.
    void release_locks();

    // Raw input for the services' own loops: the next event, state updated,
    // not routed and not queued for the program.
    input_event next_input();
    std::optional<input_event> poll_input();

    // The BIOS keyboard of a running DOS program: a key typed earlier, or
    // (with `wait`) the next one typed.
    std::optional<std::uint16_t> console_key(bool wait);

    // The pointer as last seen (events and polls).
    int pointer_x() const { return x_; }
    int pointer_y() const { return y_; }
    std::uint16_t buttons() const { return buttons_; }
    std::uint16_t shift() const { return shift_; }
    bool close_was_requested() const { return close_requested_; }

    // 78 keeps the hide count; it tells the queue the outcome, the queue the presenter.
    void set_pointer_look(int shape, bool hidden);
    int pointer_shape() const { return pointer_shape_; }
    bool pointer_hidden() const { return pointer_hidden_; }

    // A modal dialog or alert starts or stops waiting (names nest).
    void modal_begin(std::string name);
    void modal_end();

    // Adds the key `pointer` (x, y, shape, hidden).
    void add_dump_keys(dump_registry& dumps);

private:
    struct transition {
        std::uint16_t buttons;
        int x, y;
        std::uint16_t shift;
        std::uint32_t time_ms;
    };
    struct addressed_message {
        std::uint16_t to;
        ws_message message;
    };

    void fetch(bool block);
    void fetch_until(std::uint32_t deadline_ms);
    void take_pending(std::vector<input_event>& batch);
    void note(const input_event& e);
    void dispatch(const input_event& e);
    bool dispatch_pending();
    // At a program's wait for messages: ends the drop before (its message
    // taken) and hands the oldest waiting drop to on_files_dropped.
    void hand_over_drop();
    bool take_button(const wait_request& request, wait_result& result);
    static bool inside(const mouse_rectangle& r, int x, int y);

    presenter& display_;
    std::deque<input_event> raw_;
    std::deque<std::uint16_t> keys_;
    std::deque<transition> transitions_;
    std::deque<addressed_message> messages_;
    std::deque<input_event> drops_;  // dropped, not yet handed to on_files_dropped
    bool drop_outstanding_ = false;  // a drop's message was posted, its work not yet over
    std::uint16_t application_ = 0;
    int x_ = 0, y_ = 0;
    std::uint16_t buttons_ = 0, shift_ = 0;
    bool swallow_release_ = false;
    bool close_requested_ = false;
    int speed_ = default_speed;
    int update_depth_ = 0, mouse_depth_ = 0;
    int pointer_shape_ = pointer_shapes::arrow;
    bool pointer_hidden_ = false;
    std::vector<std::string> modal_;
};

}  // namespace host
