// The event queue fed by the headless presenter: both real, driven by scripts.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "host/display/headless_presenter.h"
#include "host/machine/real_memory.h"
#include "host/window_services/events.h"
#include "host/window_services/events_calls.h"

namespace host {
namespace {

struct session {
    framebuffer frame;
    dump_registry dumps;
    headless_presenter display;
    event_queue events;

    explicit session(const std::string& script)
        : display(std::make_unique<std::istringstream>(script), frame, dumps), events(display) {
        frame.pixels.assign(std::size_t(frame.width) * frame.height, 0);
        display.give_up = [](const std::string& message) { throw std::runtime_error(message); };
    }

    wait_result wait_for_button(std::uint16_t clicks = 2) {
        wait_request r;
        r.events = event_bits::button;
        r.clicks = clicks;
        r.button_mask = 1;
        r.button_state = 1;
        return events.wait_multi(r);
    }
};

TEST(headless_events, clicks_are_counted_within_the_double_click_time) {
    session s("click 10 20 2\nclick 30 40\nclick 30 40\n");
    wait_result both = s.wait_for_button();
    EXPECT_EQ(both.events, event_bits::button);
    EXPECT_EQ(both.clicks, 2);
    EXPECT_EQ(both.x, 10);
    EXPECT_EQ(both.y, 20);
    // Two single clicks on separate lines lie 1000 ms apart: two events of one click.
    EXPECT_EQ(s.wait_for_button().clicks, 1);
    EXPECT_EQ(s.wait_for_button().clicks, 1);
}

TEST(headless_events, a_scripted_double_click_is_double_at_every_speed) {
    for (int speed = 0; speed <= 4; ++speed) {
        session s("click 5 5 2\n");
        EXPECT_EQ(s.events.double_click(speed, true), speed);
        EXPECT_EQ(s.wait_for_button().clicks, 2) << "speed " << speed;
    }
    session s("");
    EXPECT_EQ(s.events.double_click(9, true), 4);
    EXPECT_EQ(s.events.double_click(-3, true), 0);
    EXPECT_EQ(s.events.double_click(2, false), 0);  // reading leaves it alone
}

TEST(headless_events, a_click_lets_go_before_the_program_looks_and_a_press_holds) {
    session s("click 50 60\npress\nrelease\n");
    s.wait_for_button(1);
    EXPECT_EQ(s.events.pointer_state().buttons, 0);  // a click never starts a drag

    wait_result pressed = s.wait_for_button(1);
    EXPECT_EQ(pressed.buttons, 1);
    EXPECT_EQ(s.events.pointer_state().buttons, 1);
    std::uint32_t before = s.display.now_ms();
    wait_result up = s.events.wait_button(1, 1, 0);  // takes the release line
    EXPECT_EQ(up.buttons, 0);
    EXPECT_EQ(s.display.now_ms(), before + headless_presenter::line_ms);
    // Already up: a wait for up returns at once, taking no line.
    s.events.wait_button(1, 1, 0);
    EXPECT_EQ(s.display.now_ms(), before + headless_presenter::line_ms);
}

TEST(headless_events, a_drag_moves_one_step_a_poll_then_lets_go) {
    session s("drag 100 50 110 41\n");
    wait_result pressed = s.wait_for_button(1);
    EXPECT_EQ(pressed.x, 100);
    EXPECT_EQ(pressed.y, 50);
    int x = 100, y = 50, steps = 0;
    for (;;) {
        pointer_reading p = s.events.pointer_state();
        if (p.buttons == 0) break;
        EXPECT_LE(std::abs(p.x - x), headless_presenter::drag_step);
        EXPECT_LE(std::abs(p.y - y), headless_presenter::drag_step);
        x = p.x;
        y = p.y;
        ASSERT_LT(++steps, 10);
    }
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 41);
    EXPECT_EQ(steps, 3);
    // The release also reaches the queue, and no line is taken for it.
    std::uint32_t before = s.display.now_ms();
    EXPECT_EQ(s.events.wait_button(1, 1, 0).buttons, 0);
    EXPECT_EQ(s.display.now_ms(), before);
}

TEST(headless_events, a_wait_for_leaving_a_rectangle_takes_drag_steps_not_lines) {
    // The drag loop of the desktop: wait until the pointer leaves a 2 x 2 box
    // or the button goes up, then poll.
    session s("drag 20 20 20 30\nkey Enter\n");
    s.wait_for_button(1);
    wait_request leave;
    leave.events = event_bits::button | event_bits::rectangle1;
    leave.clicks = 1;
    leave.button_mask = 0xFF;
    leave.button_state = 0;
    leave.rectangle1 = {true, true, 20, 20, 2, 2};
    wait_result moved = s.events.wait_multi(leave);
    EXPECT_EQ(moved.events, event_bits::rectangle1);
    EXPECT_EQ(s.events.pointer_state().y, 23);  // the step the wait saw is the one the poll shows
    for (int guard = 0; s.events.pointer_state().buttons != 0; ++guard) ASSERT_LT(guard, 10);
    EXPECT_TRUE(s.events.wait_multi(leave).events & event_bits::button);
}

TEST(headless_events, the_pointer_stays_on_the_screen) {
    session s("move 9999 20\nclick 30 32767\ndrag 630 470 700 900\n");
    wait_request moved;
    moved.events = event_bits::rectangle1;
    moved.rectangle1 = {true, false, 639, 0, 1, 480};  // the rightmost column
    EXPECT_EQ(s.events.wait_multi(moved).x, 639);
    wait_result click = s.wait_for_button(1);
    EXPECT_EQ(click.y, 479);
    s.wait_for_button(1);
    pointer_reading last{};
    for (int guard = 0; guard < 100; ++guard) {
        pointer_reading p = s.events.pointer_state();
        if (p.buttons == 0) break;
        last = p;
    }
    EXPECT_EQ(last.x, 639);
    EXPECT_EQ(last.y, 479);
}

// A loop of the services that follows the pointer while the button is held
// (rubber band, slider): poll, and sleep a little when nothing moved.
std::vector<pointer_reading> follow_until_released(session& s) {
    std::vector<pointer_reading> seen;
    for (int guard = 0; guard < 100000; ++guard) {
        pointer_reading p = s.events.pointer_state();
        if (seen.empty() || p.x != seen.back().x || p.y != seen.back().y || p.buttons != seen.back().buttons)
            seen.push_back(p);
        if ((p.buttons & 1) == 0) break;
        s.display.wait_ms(10);
    }
    return seen;
}

TEST(headless_events, a_polling_loop_after_press_takes_the_next_lines) {
    session s("move 40 40\npress\nmove 60 45\nwait 200\nmove 80 90\nrelease\nkey Enter\n");
    s.wait_for_button(1);
    std::uint32_t pressed_at = s.display.now_ms();
    std::vector<pointer_reading> seen = follow_until_released(s);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].x, 40);
    EXPECT_EQ(seen[1].x, 60);
    EXPECT_EQ(seen[2].x, 80);
    EXPECT_EQ(seen[2].buttons, 1);
    EXPECT_EQ(seen[3].buttons, 0);
    // Each line its second; the wait line its own time on top.
    EXPECT_GE(s.display.now_ms() - pressed_at, 4 * headless_presenter::line_ms + 200);
    // The release reached the queue too, and the key line is still to come.
    EXPECT_EQ(s.events.wait_button(1, 1, 0).buttons, 0);
    wait_request keys;
    keys.events = event_bits::key;
    EXPECT_EQ(s.events.wait_multi(keys).key, 0x1C0D);
}

TEST(headless_events, a_loop_that_only_polls_gives_up_once_the_script_has_ended) {
    session s("press\n");
    s.wait_for_button(1);
    try {
        for (int guard = 0; guard < 10000000; ++guard) s.events.pointer_state();
        FAIL() << "polling went on past the give-up time";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("did not quit"), std::string::npos) << e.what();
    }
}

TEST(headless_events, a_key_and_a_message_come_in_one_wait) {
    session s("key Escape\n");
    s.events.set_current_application(1);
    s.events.post_message(1, ws_message{10, 1, 0, 3, 9, 0, 0, 0});
    wait_request r;
    r.events = event_bits::key | event_bits::message;
    wait_result got = s.events.wait_multi(r);
    // The message was already there; the key line comes only once the wait
    // finds nothing, so the first wait reports the message alone.
    EXPECT_EQ(got.events, event_bits::message);
    EXPECT_EQ(got.message[3], 3);
    EXPECT_EQ(got.message[4], 9);

    s.events.post_message(1, ws_message{20, 1, 0, 2, 0, 0, 10, 10});
    s.events.post_message(7, ws_message{21, 1, 0, 2, 0, 0, 0, 0});
    s.events.drop_messages_for(7);
    got = s.events.wait_multi(r);
    EXPECT_EQ(got.events, event_bits::message);
    EXPECT_EQ(got.message[0], 20);
    got = s.events.wait_multi(r);
    EXPECT_EQ(got.events, event_bits::key);
    EXPECT_EQ(got.key, 0x011B);
}

TEST(headless_events, keys_typed_and_shift_held) {
    session s("type aB\nshift down\nclick 1 1\nshift up\nkey ctrl+c\n");
    wait_request keys;
    keys.events = event_bits::key;
    EXPECT_EQ(s.events.wait_multi(keys).key, 0x1E61);
    wait_result b = s.events.wait_multi(keys);
    EXPECT_EQ(b.key, 0x3042);
    EXPECT_EQ(s.wait_for_button(1).shift, 0x02);
    wait_result c = s.events.wait_multi(keys);
    EXPECT_EQ(c.key, 0x2E03);
    EXPECT_EQ(c.shift, 0x04);
}

TEST(headless_events, the_services_see_presses_first) {
    session s("click 5 5\nclick 300 200\n");
    int offered = 0;
    s.events.route_press = [&](const input_event& e) {
        ++offered;
        return e.y < 10;  // a press on the menu bar is the services' own
    };
    wait_result r = s.wait_for_button(1);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(r.x, 300);
    EXPECT_EQ(r.y, 200);
    // While the program has taken the mouse, nothing is routed.
    session t("click 5 5\n");
    t.events.route_press = [](const input_event&) { return true; };
    t.events.window_update(3);
    EXPECT_EQ(t.wait_for_button(1).y, 5);
}

TEST(headless_events, timers_run_on_virtual_time) {
    session s("key a\n");
    wait_request timer;
    timer.events = event_bits::timer;
    timer.timer_ms = 300;
    std::uint32_t start = s.display.now_ms();
    EXPECT_EQ(s.events.wait_multi(timer).events, event_bits::timer);
    EXPECT_EQ(s.display.now_ms(), start + 300);

    // Waiting for a key or a timer takes the next line: input is due whenever
    // the program waits for it.
    timer.events = event_bits::timer | event_bits::key;
    timer.timer_ms = 5000;
    EXPECT_EQ(s.events.wait_multi(timer).events, event_bits::key);
}

// A working program's poll: a wait whose time is already up.
wait_result poll(session& s) {
    wait_request r;
    r.events = event_bits::key | event_bits::button | event_bits::message | event_bits::timer;
    r.clicks = 1;
    r.button_mask = 1;
    r.button_state = 1;
    r.timer_ms = 0;
    return s.events.wait_multi(r);
}

// Polls until one brings more than the timer; -> how many it took.
int polls_until_input(session& s, wait_result& got, int limit = 100000) {
    for (int n = 1; n <= limit; ++n) {
        got = poll(s);
        if (got.events != event_bits::timer) return n;
    }
    return -1;
}

TEST(headless_events, a_working_program_meets_the_next_line_a_second_later) {
    session s("key a\nkey Escape\nwait 500\nclick 30 40\n# the end\n");
    wait_request keys;
    keys.events = event_bits::key;
    EXPECT_EQ(s.events.wait_multi(keys).key, 0x1E61);
    const std::uint32_t started = s.display.now_ms();

    // Each poll is a frame of virtual time; the next line is due a second
    // after the one before.
    wait_result got;
    const int frames = int(headless_presenter::line_ms / headless_presenter::frame_ms);
    EXPECT_EQ(polls_until_input(s, got), frames + 1);
    EXPECT_EQ(got.events, event_bits::key | event_bits::timer);
    EXPECT_EQ(got.key, 0x011B);
    const std::uint32_t escaped = s.display.now_ms();
    EXPECT_GE(escaped - started, headless_presenter::line_ms);
    EXPECT_LT(escaped - started, headless_presenter::line_ms + headless_presenter::frame_ms);

    // A wait line lets the work go on for its time as well.
    polls_until_input(s, got);
    EXPECT_EQ(got.events & event_bits::button, event_bits::button);
    EXPECT_EQ(got.x, 30);
    EXPECT_GE(s.display.now_ms() - escaped, 2 * headless_presenter::line_ms + 500);

    // The end of the script is not taken by a poll: no close while working.
    int closes = 0;
    s.events.on_close_requested = [&] { ++closes; };
    EXPECT_EQ(polls_until_input(s, got, 500), -1);
    EXPECT_EQ(closes, 0);
    wait_request next;  // the program's next wait closes
    next.events = event_bits::button | event_bits::timer;
    next.timer_ms = 100;
    s.events.wait_multi(next);
    EXPECT_EQ(closes, 1);
}

TEST(headless_events, a_look_takes_no_line_that_cannot_be_read_yet) {
    session s("key Escape\n");
    bool ready = false;
    s.display.line_ready = [&] { return ready; };
    wait_result got;
    EXPECT_EQ(polls_until_input(s, got, 200), -1);
    ready = true;
    EXPECT_EQ(polls_until_input(s, got, 1), 1);
    EXPECT_EQ(got.key, 0x011B);
}

TEST(headless_events, the_end_of_a_script_closes_then_gives_up_naming_the_dialog) {
    session s("# nothing but a comment\n");
    int closes = 0;
    s.events.on_close_requested = [&] { ++closes; };
    s.events.modal_begin("Copy files");
    std::uint32_t start = s.display.now_ms();
    try {
        s.wait_for_button();
        FAIL() << "the wait returned";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Copy files\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(s.events.close_was_requested());
    EXPECT_GE(s.display.now_ms() - start, headless_presenter::give_up_ms);
    EXPECT_EQ(start, 0u);  // a comment takes no time
}

TEST(headless_events, screen_lock_counts_nest) {
    session s("");
    int ends = 0;
    s.events.on_update_end = [&] { ++ends; };
    EXPECT_TRUE(s.events.window_update(1));
    EXPECT_TRUE(s.events.window_update(1));
    EXPECT_TRUE(s.events.window_update(0));
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(s.events.window_update(0));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(s.events.window_update(0));  // an end without a begin is harmless
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(s.events.window_update(3));
    EXPECT_TRUE(s.events.mouse_taken());
    EXPECT_TRUE(s.events.window_update(1));
    s.events.release_locks();
    EXPECT_FALSE(s.events.mouse_taken());
    EXPECT_FALSE(s.events.updating());
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(s.events.window_update(4));
}

TEST(headless_events, the_wait_on_the_wire) {
    session s("click 7 9 2\n");
    real_memory memory;
    s.events.set_current_application(1);
    s.events.post_message(1, ws_message{10, 1, 0, 4, 12, 0, 0, std::uint16_t(-1)});
    std::uint16_t in[16] = {event_bits::button | event_bits::message, 2, 0xFF, 1};
    std::uint16_t out[7] = {};
    far_address buffer = make_far(0x3000, 0x10);
    ws_op_wait_multi(s.events, {in, out}, memory, buffer);
    EXPECT_EQ(out[0], event_bits::message);
    EXPECT_EQ(memory.read16(buffer), 10);
    EXPECT_EQ(memory.read16(buffer + 6), 4);
    EXPECT_EQ(memory.read16(buffer + 8), 12);
    EXPECT_EQ(memory.read16(buffer + 14), 0xFFFF);

    ws_op_wait_multi(s.events, {in, out}, memory, buffer);
    EXPECT_EQ(out[0], event_bits::button);
    EXPECT_EQ(out[1], 7);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(out[6], 2);

    std::uint16_t speed_in[2] = {3, 1}, speed_out[1] = {};
    ws_op_double_click(s.events, {speed_in, speed_out});
    EXPECT_EQ(speed_out[0], 3);
    std::uint16_t lock_in[1] = {1}, lock_out[1] = {};
    ws_op_window_update(s.events, {lock_in, lock_out});
    EXPECT_EQ(lock_out[0], 1);
    EXPECT_TRUE(s.events.updating());
    // As the program reads them: the result in word 0, the pointer after it.
    std::uint16_t state_out[5] = {};
    ws_op_pointer_state(s.events, {{}, state_out});
    EXPECT_EQ(state_out[0], 1);
    EXPECT_EQ(state_out[1], 7);
    EXPECT_EQ(state_out[2], 9);
}

}  // namespace
}  // namespace host
