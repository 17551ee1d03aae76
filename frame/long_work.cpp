/*
 * Polls for input between the steps of a long job, with all state in one record, the frame
 * storage's long_work_state. long_work_begin clears the record and takes the mouse; each
 * long_work_goes_on call then makes one look and turns what came into the stopped flag, a question
 * or a held message. long_work_end drains the input, gives the mouse back and posts the held
 * messages, the quit message last. Jobs cannot nest, since a second begin wipes the first one's
 * state.
 */
#include "frame/long_work.h"

#include "frame/frame.h"
#include "platform/dialogs.h"
#include "platform/dos_calls.h"
#include "platform/object_records.h"
#include "platform/window_calls.h"

namespace {

constexpr std::int16_t escape_key = 0x011B;
constexpr std::int16_t menu_message = 10;
constexpr std::int16_t take_mouse = 3, give_mouse_back = 2;
constexpr std::int16_t stop_and_quit = 1;

long_work_state& work() { return frame_data().long_work; }

// One look for input that does not wait. -> the events that came besides
// the timer.
std::int16_t look(ws_event& event) {
    ws_wait_request request;
    request.events = ws_event_bits::key | ws_event_bits::button | ws_event_bits::message | ws_event_bits::timer;
    request.clicks = 1;
    request.button_mask = 1;
    request.button_state = 1;
    // A zero timer ends the wait at once. Its event is masked out below, so 0 means nothing came,
    // which is what ends the loop in long_work_end.
    request.timer = 0;
    request.message = far_address_of(work().message);
    return std::int16_t(ws_wait_multi(request, event) & ~ws_event_bits::timer);
}

void copy_message(const std::int16_t* from, std::int16_t* to) {
    for (int i = 0; i < 8; ++i) to[i] = from[i];
}

// The window was closed: the services chose Quit from the menu bar, the
// only menu item that can be chosen while the shell holds the mouse.
void ask_to_stop_and_quit() {
    long_work_state& w = work();
    if (show_alert(2, long_work_resources::stop_and_quit_alert, nullptr) == stop_and_quit) {
        w.stopped = 1;
        w.quit_after = 1;
        // Kept apart because the next look may overwrite w.message.
        copy_message(w.message, w.quit_message);
        return;
    }
    ws_menu_title_normal(resource_trees()[0], w.message[message_words::title], 1);
}

void take_message() {
    long_work_state& w = work();
    if (w.message[message_words::code] == menu_message) {
        ask_to_stop_and_quit();
        return;
    }
    // With eight messages held, a further one is dropped.
    if (w.held_count < long_work_held_messages) copy_message(w.message, w.held[w.held_count++]);
}

bool on_stop_object(const ws_event& event) {
    const long_work_state& w = work();
    // Work without a dialog has a null tree, so the object search is not reached.
    return w.tree && w.stop_object > 0 && ws_object_find(w.tree, 0, 8, event.x, event.y) == w.stop_object;
}

void post_again(const std::int16_t* message) {
    long_work_state& w = work();
    copy_message(message, w.message);
    ws_send_message(ws_lists().application_id, 16, far_address_of(w.message));
}

}  // namespace

void long_work_begin(far_address tree, std::int16_t stop_object) {
    long_work_state& w = work();
    w = {};
    w.tree = tree;
    w.stop_object = stop_object;
    w.running = 1;
    ws_window_update(take_mouse);
}

std::int16_t long_work_goes_on() {
    long_work_state& w = work();
    // Outside begin and end the answer is 1, so a step that asks needs no long work under way.
    if (!w.running) return 1;
    if (w.stopped) return 0;
    ws_event event;
    const std::int16_t came = look(event);
    if ((came & ws_event_bits::key) && event.key == escape_key) w.stopped = 1;
    if ((came & ws_event_bits::button) && on_stop_object(event)) {
        // Stop shows pressed until the work has ended.
        w.stopped = 1;
        dialog_set_state(w.tree, w.stop_object, object_states::selected);
        dialog_redraw_object(w.tree, w.stop_object);
    }
    if (came & ws_event_bits::message) take_message();
    return w.stopped ? 0 : 1;
}

// Still valid after long_work_end, until the next long_work_begin clears the flag.
std::int16_t long_work_stopped() { return work().stopped; }

void long_work_end() {
    long_work_state& w = work();
    if (!w.running) return;
    // What came since the last look is dropped, messages apart.
    ws_event event;
    // A quit confirmed during this drain still counts, as quit_after is read only afterwards.
    for (std::int16_t came = look(event); came; came = look(event))
        if (came & ws_event_bits::message) take_message();
    ws_window_update(give_mouse_back);
    w.running = 0;
    if (w.tree && w.stop_object > 0) dialog_set_state(w.tree, w.stop_object, 0);
    for (std::int16_t i = 0; i < w.held_count; ++i) post_again(w.held[i]);
    if (w.quit_after) post_again(w.quit_message);
}

std::uint32_t long_work_ticks() { return bios_clock_ticks(); }
