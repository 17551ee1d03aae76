/*
 * Input passes through two stages here. The fetch functions only append presenter events to
 * `raw_`; `dispatch_pending` later takes them off one at a time, updates the pointer state, offers
 * them to the routing hooks and sorts what is left into keys, button transitions and drops.
 * `wait_multi` repeats fetch, dispatch and test until a wanted event is there, and sleeps between
 * passes. The services' own loops take events straight from `raw_` through `poll_input`, past the
 * hooks but with the same pointer state.
 */
#include "host/window_services/events.h"

#include <algorithm>

namespace host {

namespace {
// Double-click times for speeds 0 (slow) to 4 (fast). All lie between the
// 50 ms of a scripted double click and the 1000 ms between script lines.
constexpr std::array<std::uint32_t, 5> double_click_times{800, 600, 450, 330, 220};
constexpr std::uint32_t click_poll_ms = 10;
// Beyond this many the oldest transitions go, so a program that never waits for buttons does not
// make the queue grow without end.
constexpr std::size_t transitions_kept = 64;

// Null means the shape has no name here; `add_dump_keys` then writes the number instead.
const char* shape_name(int shape) {
    switch (shape) {
        case pointer_shapes::arrow:
            return "arrow";
        case pointer_shapes::busy:
            return "busy";
        default:
            return nullptr;
    }
}
}  // namespace

event_queue::event_queue(presenter& display) : display_(display) {}

// ------------------------------------------------------------ input intake

void event_queue::fetch(bool block) {
    std::vector<input_event> batch;
    display_.collect_input(batch, block);
    take_pending(batch);
}

void event_queue::fetch_until(std::uint32_t deadline_ms) {
    std::vector<input_event> batch;
    display_.collect_input_until(batch, deadline_ms);
    take_pending(batch);
}

void event_queue::keep_alive() {
    std::vector<input_event> batch;
    display_.keep_alive(batch);
    take_pending(batch);
}

// Appending at the back keeps the order of arrival. Nothing is dispatched here, which is what lets
// `keep_alive` use it in the middle of a program's call.
void event_queue::take_pending(std::vector<input_event>& batch) {
    for (auto& e : batch) raw_.push_back(e);
}

// Every event, routed or not, moves the pointer and the shift keys.
void event_queue::note(const input_event& e) {
    // This runs when an event leaves `raw_`, not when it is fetched, so the pointer state matches
    // the events handled so far and not those still queued.
    x_ = e.x;
    y_ = e.y;
    buttons_ = e.buttons;
    shift_ = e.shift;
    if (e.what == input_event::kind::close_requested) {
        close_requested_ = true;
        if (on_close_requested) on_close_requested();
    }
}

void event_queue::dispatch(const input_event& e) {
    note(e);
    bool routed = !mouse_taken();
    switch (e.what) {
        case input_event::kind::pointer_moved:
            // A move is not queued: its position is already in `x_` and `y_`, where the rectangle
            // tests of `wait_multi` find it.
            if (routed && route_move) route_move(e);
            break;
        case input_event::kind::button_pressed:
            if (routed && route_press && route_press(e)) {
                // The program never saw this press, so it must not see its release.
                swallow_release_ = true;
                break;
            }
            // The transition carries its own position, shift state and time, so a click is
            // reported where and when it happened even if the program asks much later.
            transitions_.push_back({e.buttons, e.x, e.y, e.shift, e.time_ms});
            break;
        case input_event::kind::button_released:
            if (swallow_release_) {
                swallow_release_ = false;
                break;
            }
            transitions_.push_back({e.buttons, e.x, e.y, e.shift, e.time_ms});
            break;
        case input_event::kind::key_pressed:
            keys_.push_back(e.key);
            break;
        case input_event::kind::files_dropped:
            drops_.push_back(e);
            break;
        case input_event::kind::shift_changed:
        case input_event::kind::close_requested:
            break;
    }
    while (transitions_.size() > transitions_kept) transitions_.pop_front();
}

bool event_queue::dispatch_pending() {
    if (raw_.empty()) return false;
    // Routing may run a loop of the services that reads raw input itself, so
    // take the event off the queue before dispatching it.
    input_event e = raw_.front();
    raw_.pop_front();
    dispatch(e);
    return true;
}

// ------------------------------------------------------------ the waits

bool event_queue::inside(const mouse_rectangle& r, int x, int y) {
    // Right and bottom edges are outside: x = 10 with w = 5 covers 10 to 14. A width or height of
    // 0 contains no point.
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// A button event is the buttons reaching the wanted state; with more than
// one click asked for, further arrivals at that state within the
// double-click time of the first count as more clicks. A wait for all
// buttons up is met at once when they are up already; a wait for a press is
// met only by a new press, so one press is never reported twice.
bool event_queue::take_button(const wait_request& request, wait_result& result) {
    std::uint16_t mask = request.button_mask;
    // State bits outside the mask are dropped, as `matches` could otherwise never hold: mask 1
    // with state 3 gives a wanted state of 1.
    std::uint16_t wanted = request.button_state & mask;
    auto matches = [&](std::uint16_t b) { return (b & mask) == wanted; };

    std::optional<transition> first;
    // Transitions before the first match are thrown away; those behind it stay queued for the
    // click count or the next wait.
    while (!transitions_.empty()) {
        transition t = transitions_.front();
        transitions_.pop_front();
        if (matches(t.buttons)) {
            first = t;
            break;
        }
    }
    if (!first) {
        if (wanted != 0 || !matches(buttons_)) return false;
        first = transition{buttons_, x_, y_, shift_, display_.now_ms()};
    }

    std::uint16_t clicks = 1;
    if (request.clicks > 1) {
        // The time runs from the first click and is not extended by later ones. At speed 2, a
        // first press at 1000 gives an end of 1450: a press at 1450 still counts, one at 1451
        // stays queued for the next wait.
        std::uint32_t end = first->time_ms + double_click_ms();
        for (;;) {
            bool later_input = false;
            while (!transitions_.empty() && clicks < request.clicks) {
                if (transitions_.front().time_ms > end) {
                    later_input = true;
                    break;
                }
                // The release between two presses does not match and is dropped uncounted, so
                // down, up, down with mask 1 and state 1 makes two clicks.
                if (matches(transitions_.front().buttons)) ++clicks;
                transitions_.pop_front();
            }
            if (clicks >= request.clicks || later_input || display_.now_ms() >= end) break;
            // Further clicks have to be fetched and dispatched here, since `wait_multi` does not
            // come round again until this returns. The fetch must not block, or a single click
            // would be held back until some other input came.
            fetch(false);
            bool got = false;
            while (dispatch_pending()) got = true;
            if (!got) {
                std::uint32_t now = display_.now_ms();
                // The test keeps the unsigned `end - now` from wrapping, and the last sleep is cut
                // short: with 4 ms left it sleeps 4, not 10.
                if (now < end) display_.wait_ms(std::min(click_poll_ms, end - now));
            }
        }
    }
    result.events |= event_bits::button;
    result.clicks = clicks;
    result.x = first->x;
    result.y = first->y;
    result.shift = first->shift;
    // Position and shift are those of the first click, but the buttons are the current ones: after
    // a quick click they may be up again.
    result.buttons = buttons_;
    return true;
}

void event_queue::hand_over_drop() {
    // The message of the last drop still waits in the pipe: the program has
    // not handled it yet.
    if (std::any_of(messages_.begin(), messages_.end(),
                    [](const addressed_message& m) { return m.message[0] == files_dropped_message; }))
        return;
    if (drop_outstanding_) {
        drop_outstanding_ = false;
        if (on_drop_finished) on_drop_finished();
    }
    if (drops_.empty()) return;
    input_event e = std::move(drops_.front());
    drops_.pop_front();
    // Without a hook, or when it returns false, the drop is gone and nothing is outstanding, so no
    // `on_drop_finished` follows for it.
    drop_outstanding_ = on_files_dropped && on_files_dropped(e.x, e.y, e.paths);
}

wait_result event_queue::wait_multi(const wait_request& request) {
    constexpr std::uint16_t input_bits =
        event_bits::key | event_bits::button | event_bits::rectangle1 | event_bits::rectangle2 | event_bits::message;
    bool timed = request.events & event_bits::timer;
    // Set once before the loop, so passes that bring nothing the program wants do not lengthen its
    // timer.
    std::uint32_t deadline = display_.now_ms() + request.timer_ms;
    bool poll = timed && request.timer_ms == 0;

    for (;;) {
        if (poll) {
            std::vector<input_event> batch;
            display_.look_for_input(batch);
            take_pending(batch);
        } else {
            fetch(false);
        }
        // Dispatch comes before the tests below because they look only at the sorted queues, and
        // because a hook may post a message that this same pass can then deliver.
        while (dispatch_pending()) {}
        // When the services want to look again, unless the program's own
        // timer comes first.
        std::optional<std::uint32_t> services_due;
        if ((request.events & event_bits::message) && !mouse_taken()) {
            hand_over_drop();
            if (on_message_wait) services_due = on_message_wait(display_.now_ms());
        }

        wait_result r;
        r.x = x_;
        r.y = y_;
        r.buttons = buttons_;
        r.shift = shift_;
        if (request.events & event_bits::message) {
            // Address 0 on either side matches anything. Messages for other applications are
            // stepped over and keep their place in the pipe.
            auto it = std::find_if(messages_.begin(), messages_.end(), [&](const addressed_message& m) {
                return m.to == application_ || m.to == 0 || application_ == 0;
            });
            if (it != messages_.end()) {
                r.message = it->message;
                r.events |= event_bits::message;
                messages_.erase(it);
            }
        }
        if ((request.events & event_bits::key) && !keys_.empty()) {
            r.key = keys_.front();
            keys_.pop_front();
            r.events |= event_bits::key;
        }
        // This may overwrite the pointer fields filled in above with those of the click. One
        // result can carry a message, a key and a button event together.
        if (request.events & event_bits::button) take_button(request, r);
        // This tests where the pointer is, not whether it crossed the edge: a wait to enter is met
        // at once when the pointer is already inside.
        if ((request.events & event_bits::rectangle1) && inside(request.rectangle1, x_, y_) != request.rectangle1.leave)
            r.events |= event_bits::rectangle1;
        if ((request.events & event_bits::rectangle2) && inside(request.rectangle2, x_, y_) != request.rectangle2.leave)
            r.events |= event_bits::rectangle2;
        // For a poll the deadline is the starting time, so this holds on the first pass and the
        // loop never reaches the sleeps below.
        if (timed && display_.now_ms() >= deadline) r.events |= event_bits::timer;
        if (r.events) {
            if (on_return_to_program) on_return_to_program();
            return r;
        }

        // Sleep until the earlier of the two times. With a deadline of 5000 and the services due
        // at 1100, the fetch ends by 1100 and the next pass asks the services again.
        if (services_due && (!timed || *services_due < deadline)) {
            fetch_until(*services_due);
        } else if (!timed) {
            fetch(true);
        } else if (request.events & input_bits) {
            fetch_until(deadline);
        } else {
            // Only the timer is wanted, so input need not cut the sleep short.
            std::uint32_t now = display_.now_ms();
            if (now < deadline) display_.wait_ms(deadline - now);
        }
    }
}

// No timer bit is set, so the zero `timer_ms` does not make this a poll: it blocks until the
// button event comes. Without the message bit, no drop is handed over meanwhile.
wait_result event_queue::wait_button(std::uint16_t clicks, std::uint16_t mask, std::uint16_t state) {
    wait_request request;
    request.events = event_bits::button;
    request.clicks = clicks;
    request.button_mask = mask;
    request.button_state = state;
    return wait_multi(request);
}

pointer_reading event_queue::pointer_state() {
    pointer_reading r = display_.poll_pointer();
    x_ = r.x;
    y_ = r.y;
    buttons_ = r.buttons;
    shift_ = r.shift;
    return r;
}

int event_queue::double_click(int speed, bool set) {
    // Clamping keeps the index in `double_click_ms` within the table: 7 becomes 4, -1 becomes 0.
    if (set) speed_ = std::clamp(speed, 0, int(double_click_times.size()) - 1);
    return speed_;
}

std::uint32_t event_queue::double_click_ms() const { return double_click_times[std::size_t(speed_)]; }

// ------------------------------------------------------------ messages

void event_queue::post_message(std::uint16_t to_application, const ws_message& message) {
    messages_.push_back({to_application, message});
}

void event_queue::drop_messages_for(std::uint16_t application) {
    std::erase_if(messages_, [&](const addressed_message& m) { return m.to == application; });
}

void event_queue::drop_messages_if(const std::function<bool(const ws_message&)>& unwanted) {
    std::erase_if(messages_, [&](const addressed_message& m) { return unwanted(m.message); });
}

// ------------------------------------------------------------ screen lock

bool event_queue::window_update(int mode) {
    switch (mode) {
        case 1:
            ++update_depth_;
            return true;
        case 0:
            // Only the outermost end calls the hook: 1, 1, 0, 0 calls it at the second 0. An end
            // without a begin changes nothing but still returns true.
            if (update_depth_ > 0 && --update_depth_ == 0 && on_update_end) on_update_end();
            return true;
        case 3:
            ++mouse_depth_;
            return true;
        case 2:
            if (mouse_depth_ > 0) --mouse_depth_;
            return true;
        default:
            return false;
    }
}

void event_queue::release_locks() {
    // The counts are cleared before the hook runs, so it sees `updating()` false; it is called
    // once however deep the updates were nested.
    bool was_updating = update_depth_ > 0;
    update_depth_ = 0;
    mouse_depth_ = 0;
    if (was_updating && on_update_end) on_update_end();
}

// ------------------------------------------------------------ raw input

input_event event_queue::next_input() {
    for (;;) {
        if (auto e = poll_input()) return *e;
        fetch(true);
    }
}

std::optional<input_event> event_queue::poll_input() {
    for (;;) {
        // Events fetched earlier, for instance by `keep_alive`, are used up before the presenter
        // is asked for more.
        if (raw_.empty()) fetch(false);
        if (raw_.empty()) return std::nullopt;
        input_event e = raw_.front();
        raw_.pop_front();
        note(e);
        // A loop of the services (a dialog, an alert, the wait for DOSBox)
        // has no use for a drop: it is kept, and handed over at the
        // program's next wait as any other.
        if (e.what == input_event::kind::files_dropped) {
            drops_.push_back(std::move(e));
            continue;
        }
        if (e.what == input_event::kind::button_released) swallow_release_ = false;
        return e;
    }
}

std::optional<std::uint16_t> event_queue::console_key(bool wait) {
    for (;;) {
        // Dispatching stops at the first key, and later events stay raw. Presses and moves met on
        // the way are still routed to the hooks.
        while (keys_.empty() && dispatch_pending()) {}
        if (!keys_.empty()) {
            std::uint16_t key = keys_.front();
            keys_.pop_front();
            return key;
        }
        fetch(wait);
        // If something did arrive, the loop goes round once more, as a key may be among it.
        if (!wait && raw_.empty()) return std::nullopt;
    }
}

// ------------------------------------------------------------ look and notices

void event_queue::set_pointer_look(int shape, bool hidden) {
    pointer_shape_ = shape;
    pointer_hidden_ = hidden;
    display_.show_pointer(shape, hidden);
}

void event_queue::modal_begin(std::string name) {
    // The names form a stack: the presenter is told the innermost one, and `modal_end` goes back
    // to the one beneath.
    modal_.push_back(std::move(name));
    display_.modal_waiting(modal_.back());
}

void event_queue::modal_end() {
    if (!modal_.empty()) modal_.pop_back();
    display_.modal_waiting(modal_.empty() ? std::string() : modal_.back());
}

void event_queue::add_dump_keys(dump_registry& dumps) {
    // The callback holds `this`, so the queue must live as long as the registry may call it.
    dumps.add("pointer", [this] {
        nlohmann::json shape;
        if (const char* name = shape_name(pointer_shape_))
            shape = name;
        else
            shape = pointer_shape_;
        return nlohmann::json{{"x", x_}, {"y", y_}, {"shape", shape}, {"hidden", pointer_hidden_}};
    });
}

}  // namespace host
