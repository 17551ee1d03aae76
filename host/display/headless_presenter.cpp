/*
 * Plays a session script to the program as input events and pointer readings, on a clock that
 * moves only when a method here adds to it. A line is parsed, then performed: it changes the
 * pointer, button and shift state, and queues events that carry a copy of that state. Events made
 * during a poll wait in a pending list, which the next wait or look hands over before anything
 * else. A drag keeps its remaining steps in a queue that polls and waits both draw from. After the
 * last line, time still advances until the presenter gives up.
 */
#include "host/display/headless_presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "host/display/pc_keys.h"
#include "host/display/png_file.h"
#include "host/machine/host_messages.h"

namespace host {

headless_presenter::headless_presenter(std::unique_ptr<std::istream> script, const framebuffer& frame,
                                       const dump_registry& dumps)
    : script_(std::move(script)), frame_(&frame), dumps_(dumps) {
    // Set in the constructor, so an owner can put its own handler in place afterwards.
    give_up = [](const std::string& message) {
        report_on_terminal(message);
        std::exit(3);
    };
}

// Reads the stream to its end or to the first bad line, so a script to be played needs a stream of
// its own or a rewind. Blank lines count in the number reported.
std::string headless_presenter::check_script(std::istream& text) {
    std::string line;
    for (int n = 1; std::getline(text, line); ++n) {
        script_line parsed = parse_script_line(line);
        if (!parsed.error.empty()) return "line " + std::to_string(n) + ": " + parsed.error;
    }
    return {};
}

void headless_presenter::fail(const std::string& message) {
    give_up(message);
    std::abort();  // give_up must not return
}

// Copies the state as it is now, so callers change the position, buttons or clock before they call
// it.
input_event headless_presenter::event(input_event::kind what) const {
    input_event e;
    e.what = what;
    e.x = x_;
    e.y = y_;
    e.buttons = buttons_;
    e.shift = held_shift_;
    e.time_ms = now_;
    return e;
}

// ------------------------------------------------------------ input

void headless_presenter::collect_input(std::vector<input_event>& out, bool block) {
    if (!pending_.empty()) {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return;
    }
    if (!block) return;
    if (dragging_) {
        drag_step_to_program(out);
        return;
    }
    // Lines such as wait, snap and dump produce no event, so reading goes on until one does or the
    // script ends.
    while (out.empty())
        if (!take_line(out)) {
            script_ended(out);
            return;
        }
}

// While the script runs, its next lines answer the wait and the deadline is not looked at. Once it
// has ended and nothing is queued, the clock jumps to the deadline, so a program that waits on
// timers still reaches the give-up time.
void headless_presenter::collect_input_until(std::vector<input_event>& out, std::uint32_t deadline_ms) {
    if (!pending_.empty() || dragging_ || !ended_) {
        collect_input(out, true);
        if (!out.empty() || !ended_) return;
    }
    if (now_ < deadline_ms) now_ = deadline_ms;
    check_give_up();
}

void headless_presenter::look_for_input(std::vector<input_event>& out) {
    if (!pending_.empty()) {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return;
    }
    // At 16 ms a look, a line due at 1000 ms is taken at the 63rd look from zero, when the clock
    // shows 1008.
    now_ += frame_ms;
    if (ended_) {
        check_give_up();
        return;
    }
    if (dragging_) {
        drag_step_to_program(out);
        return;
    }
    // The end of the script is left for the program's next wait.
    if (now_ >= due_ && (!line_ready || line_ready())) take_line(out, true);
}

void headless_presenter::wait_ms(std::uint32_t ms) {
    now_ += ms;
    slept_since_poll_ = true;
    if (ended_) check_give_up();
}

// The program polls and nothing has changed since its last poll: it is
// waiting for the pointer, as a wait for input would.
bool headless_presenter::poll_is_idle() {
    // The first poll is never idle, because the stored reading starts at -1, -1, outside the
    // screen.
    pointer_reading now{x_, y_, buttons_, held_shift_};
    bool same = now.x == last_poll_.x && now.y == last_poll_.y && now.buttons == last_poll_.buttons &&
                now.shift == last_poll_.shift;
    same_polls_ = same ? same_polls_ + 1 : 0;
    bool idle = same && (slept_since_poll_ || same_polls_ >= idle_polls);
    slept_since_poll_ = false;
    // Counting starts again after an idle poll, so a loop that never sleeps needs another 1000
    // unchanged polls before the next line.
    if (idle) same_polls_ = 0;
    return idle;
}

pointer_reading headless_presenter::poll_pointer() {
    if (ended_) {
        now_ += ended_poll_ms;
        check_give_up();
    }
    if (!dragging_ && poll_is_idle()) {
        // The line's events also reach the queue, after the poll has shown
        // their effect (a move, a release).
        std::size_t before = pending_.size();
        // Counts from the old size, since events of an earlier line may still be pending. The
        // break matters after the end: script_ended adds an event only the first time.
        while (pending_.size() == before)
            if (!take_line(pending_)) {
                script_ended(pending_);
                break;
            }
    }
    if (dragging_) {
        // A step already handed out by a wait is shown as it is; taking another here would make
        // the program's drag loop miss a position.
        if (!step_unpolled_) {
            if (!drag_.empty()) {
                x_ = drag_.front().x;
                y_ = drag_.front().y;
                drag_.pop_front();
            } else {
                // The drag is over: the button goes up now, and the release
                // also reaches the program as an event.
                buttons_ = 0;
                dragging_ = false;
                pending_.push_back(event(input_event::kind::button_released));
            }
        }
        step_unpolled_ = false;
    }
    last_poll_ = {x_, y_, buttons_, held_shift_};
    return last_poll_;
}

void headless_presenter::drag_step_to_program(std::vector<input_event>& out) {
    if (!drag_.empty()) {
        x_ = drag_.front().x;
        y_ = drag_.front().y;
        drag_.pop_front();
        // The next poll must report this same position before the drag moves on.
        step_unpolled_ = true;
        out.push_back(event(input_event::kind::pointer_moved));
        return;
    }
    buttons_ = 0;
    dragging_ = false;
    step_unpolled_ = false;
    out.push_back(event(input_event::kind::button_released));
}

// ------------------------------------------------------------ script lines

bool headless_presenter::take_line(std::vector<input_event>& out, bool at_look) {
    std::string line;
    while (script_ && std::getline(*script_, line)) {
        ++line_number_;
        script_line parsed = parse_script_line(line);
        if (!parsed.error.empty()) fail("script line " + std::to_string(line_number_) + ": " + parsed.error);
        if (!parsed.action) continue;
        // A waiting program is at the line's time at once; a working one
        // has reached it by working, and a wait line lets it work on.
        if (at_look && parsed.action->what == script_action::kind::wait) {
            // The wait is not added to the clock here, only to the due time: with the clock at
            // 5000, "wait" of 2000 ms makes the next line due at 8000.
            due_ = now_ + line_ms + parsed.action->ms;
            return true;
        }
        if (!at_look) now_ += line_ms;
        perform(*parsed.action, out);
        due_ = now_ + line_ms;
        return true;
    }
    return false;
}

void headless_presenter::perform(const script_action& a, std::vector<input_event>& out) {
    using k = script_action::kind;
    using ev = input_event::kind;
    auto press = [&] {
        buttons_ |= 1;
        out.push_back(event(ev::button_pressed));
    };
    auto release = [&] {
        buttons_ &= ~1;
        out.push_back(event(ev::button_released));
    };
    // The pointer stays on the screen, as a mouse's does.
    auto on_screen = [&](int x, int y) {
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow, when a frame has no width.
        return point{std::clamp(x, 0, std::max(0, frame_->width - 1)),
                     std::clamp(y, 0, std::max(0, frame_->height - 1))};
    };
    auto move_to = [&](int x, int y) {
        point p = on_screen(x, y);
        x_ = p.x;
        y_ = p.y;
        out.push_back(event(ev::pointer_moved));
    };
    auto key = [&](std::uint16_t code, std::uint16_t modifiers) {
        input_event e = event(ev::key_pressed);
        e.key = code;
        e.shift = std::uint16_t(held_shift_ | modifiers);
        out.push_back(e);
    };

    switch (a.what) {
        case k::move:
            move_to(a.x, a.y);
            break;
        case k::press:
            press();
            break;
        case k::release:
            release();
            break;
        case k::click:
            move_to(a.x, a.y);
            for (int i = 0; i < a.count; ++i) {
                // Only the clicks after the first move the clock, so a double click has its
                // presses 50 ms apart, while a press and its release share one time.
                if (i > 0) now_ += click_spacing_ms;
                press();
                release();
            }
            break;
        case k::drag: {
            move_to(a.x, a.y);
            press();
            point end = on_screen(a.x2, a.y2);
            int dx = end.x - x_, dy = end.y - y_;
            // Rounds up, so a step covers at most 4 pixels on the longer axis. From 10,10 to 20,13
            // that gives (10 + 3) / 4 = 3 steps: 13,11, then 16,12, then 20,13. A drag to its own
            // start has no steps and goes straight to the release.
            int steps = (std::max(std::abs(dx), std::abs(dy)) + drag_step - 1) / drag_step;
            for (int i = 1; i <= steps; ++i) drag_.push_back({x_ + dx * i / steps, y_ + dy * i / steps});
            dragging_ = true;
            // The press event reports the starting point, so the next look at the pointer may take
            // the first step.
            step_unpolled_ = false;
            break;
        }
        case k::key:
            key(a.key, a.modifiers);
            break;
        case k::type:
            for (char c : a.text)
                key(*pc_keys::character_key(c, 0),
                    pc_keys::needs_shift(c) ? pc_keys::shift_bits::left_shift : std::uint16_t(0));
            break;
        case k::shift_down:
            held_shift_ |= pc_keys::shift_bits::left_shift;
            out.push_back(event(ev::shift_changed));
            break;
        case k::shift_up:
            held_shift_ &= ~pc_keys::shift_bits::left_shift;
            out.push_back(event(ev::shift_changed));
            break;
        case k::wait:
            now_ += a.ms;
            break;
        case k::snap: {
            std::string error;
            if (!write_png(image_of(*frame_), a.text, &error))
                fail("script line " + std::to_string(line_number_) + ": " + error);
            break;
        }
        case k::dump: {
            std::string error;
            if (!dumps_.write(a.text, &error)) fail("script line " + std::to_string(line_number_) + ": " + error);
            break;
        }
        case k::close:
            out.push_back(event(ev::close_requested));
            break;
        case k::drop: {
            move_to(a.x, a.y);
            input_event dropped = event(ev::files_dropped);
            dropped.paths = a.paths;
            out.push_back(std::move(dropped));
            break;
        }
    }
}

// The script is over: close once, then let virtual time run while the
// program still waits, and give up after a while.
void headless_presenter::script_ended(std::vector<input_event>& out) {
    // The first call asks the program to close; each later one adds a second and no event, so the
    // tenth call after it reaches the limit if nothing else moves the clock.
    if (!ended_) {
        ended_ = true;
        ended_at_ = now_;
        out.push_back(event(input_event::kind::close_requested));
        return;
    }
    now_ += line_ms;
    check_give_up();
}

void headless_presenter::check_give_up() {
    // Before the end of the script this does nothing, so callers need not test for it.
    if (!ended_ || now_ - ended_at_ < give_up_ms) return;
    if (!modal_.empty())
        fail("the script ended while the dialog \"" + modal_ + "\" waits");
    else
        fail("the script ended and the program did not quit");
}

}  // namespace host
