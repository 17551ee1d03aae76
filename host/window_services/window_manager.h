#pragma once
// The window manager: the windows of the running programs, their stacking,
// their attributes (100-108) and what a change of the stack uncovers.
//
// Window 0 is the desktop: its work area is the screen below the menu bar,
// and its background is the tree a program hands over with attribute 14. The
// manager keeps the frames on the screen itself; the work areas belong to the
// programs, which hear of every newly uncovered piece through a redraw
// message (20) and draw it through the visible rectangles (11, 12).
//
// A window's visible rectangles are the parts of its outline (or work area)
// that no window above it covers, clipped to the desktop's work area, so
// nothing a program draws through them reaches the menu bar.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/window_services/events.h"
#include "host/window_services/frames.h"
#include "host/window_services/objects.h"
#include "host/window_services/visible_rects.h"

namespace host::windows {

// Attribute codes of get (104) and set (105).
namespace attribute {
constexpr int title = 2, info = 3, work = 4, current = 5, previous = 6, full = 7;
constexpr int horizontal_position = 8, vertical_position = 9, top = 10;
constexpr int first_visible = 11, next_visible = 12, desktop_tree = 14;
constexpr int horizontal_size = 15, vertical_size = 16;
// Set only: the search path of the folder the window shows (folder_follow.h).
constexpr int folder = 17;
}  // namespace attribute

// Codes of the messages the manager sends to a window's program.
namespace message_code {
constexpr std::uint16_t redraw = 20, topped = 21, closed = 22, full = 23, arrowed = 24;
constexpr std::uint16_t horizontal_slid = 25, vertical_slid = 26, sized = 27, moved = 28;
// The folder the window shows changed on the host (folder_follow.h).
constexpr std::uint16_t folder_changed = 29;
}  // namespace message_code

// Arrow actions of message 24.
namespace arrow_action {
constexpr int page_up = 0, page_down = 1, line_up = 2, line_down = 3;
constexpr int page_left = 4, page_right = 5, column_left = 6, column_right = 7;
}  // namespace arrow_action

using words4 = std::array<std::int16_t, 4>;

struct window_record {
    int handle = 0;
    std::uint16_t owner = 0;  // the application that created it
    std::uint16_t parts = 0;
    ws_rect largest;  // the largest outline sizing may reach
    bool open = false;
    ws_rect current, previous;
    far_address title = 0, info = 0;  // the program's texts, read when drawn
    slider_values sliders;
    region visible_cursor;  // the list 11 starts and 12 walks
    std::size_t next_visible = 0;
};

class window_manager {
public:
    static constexpr int max_windows = 16;

    window_manager(object_painter painter, event_queue& events);

    const frame_metrics& metrics() const { return metrics_; }
    ws_rect screen() const { return screen_; }
    ws_rect desk_area() const { return desk_; }
    object_painter& painter() { return painter_; }
    event_queue& events() { return events_; }

    // 100: a new, closed window → handle, or -1 when none is free.
    int create(std::uint16_t owner, std::uint16_t parts, const ws_rect& largest);
    // 101: shows it on top with the outline.
    bool open(int handle, const ws_rect& outline);
    // 102: takes it off the screen; what it uncovers is redrawn.
    bool close(int handle);
    // 103: closes it when open, then frees the handle.
    bool remove(int handle);
    // 104, 105: attribute codes above; four words each way.
    bool get(int handle, int code, words4& out);
    // `caller` is the application setting it (the desktop tree's owner).
    bool set(int handle, int code, const words4& in, std::uint16_t caller = 0);
    // 106: the window whose outline holds the point; 0 for the desktop.
    int find(int x, int y) const;
    // 108: kind 1 turns an outline into its work area, 0 a work area into
    // its outline. False for other kinds.
    bool calc(int kind, std::uint16_t parts, const ws_rect& in, ws_rect& out) const;

    // A program that ends or unregisters leaves no window and no desktop
    // tree behind.
    void remove_owner(std::uint16_t owner);

    // The open windows, bottom first, and the top one (0 when none is open).
    const std::vector<int>& stack() const { return stack_; }
    int top() const { return stack_.empty() ? 0 : stack_.back(); }
    const window_record* record(int handle) const;
    frame_layout layout(int handle) const;
    frame_look look(int handle) const;

    // The visible parts of a window's outline (the desktop: of its work
    // area), and of its work area; the handle must be open (or 0).
    region visible_outline(int handle) const;
    region visible_work(int handle) const;

    // Draws the frames and the desktop inside `area`, and asks the programs
    // to redraw their work areas there: what a dialog's screen area or an
    // alert gives back when it goes.
    void redraw_area(const ws_rect& area);
    // The desktop background inside the rectangles.
    void draw_desktop(std::span<const ws_rect> rects);
    // Sends a message about a window to its owner.
    void send(int handle, std::uint16_t code, std::int16_t w4 = 0, std::int16_t w5 = 0, std::int16_t w6 = 0,
              std::int16_t w7 = 0);

    // The `windows` key of a session dump: bottom first, each with handle,
    // title, info, outline, work, top and both sliders' size and position.
    nlohmann::json windows_json() const;
    void add_dump_keys(dump_registry& dumps);

    // Counts what the manager has drawn and asked to be redrawn, in pixels,
    // for measurements.
    struct counters {
        long long frame_pixels = 0, desktop_pixels = 0, redraw_pixels = 0, copied_pixels = 0;
    };
    const counters& drawn() const { return counters_; }
    void reset_counters() { counters_ = {}; }

private:
    window_record* find_record(int handle);
    // What each window and the desktop showed before a change of the stack.
    struct shown_window {
        int handle;
        ws_rect outline;
        region visible;
    };
    struct snapshot {
        int top = 0;
        std::vector<shown_window> windows;
        region desktop;
    };
    // Parts of a window already right on the screen: pixels moved with it.
    using kept_pixels = std::vector<std::pair<int, region>>;
    snapshot take_snapshot() const;
    // After a change of the stack: draws the frames and the desktop where
    // they became visible, and asks for the work areas there.
    void show_changes(const snapshot& before, const kept_pixels& kept = {});
    void expose(int handle, const region& fresh);
    void redraw_frame_part(int handle, const ws_rect& part);
    // The frame inside each of the rectangles `parts`, in one drawing.
    void redraw_frame_parts(int handle, const region& parts);
    void move_or_size(window_record& w, const ws_rect& outline);
    void copy_pixels(const region& targets, int dx, int dy);
    void bring_to_top(int handle);
    ws_rect allowed_outline(const window_record& w, ws_rect outline) const;

    object_painter painter_;
    event_queue& events_;
    frame_metrics metrics_;
    ws_rect screen_, desk_;
    std::vector<window_record> records_;  // index = handle - 1; handle 0 = free
    std::vector<int> stack_;
    region desktop_cursor_;
    std::size_t desktop_next_ = 0;
    far_address desktop_tree_ = 0;
    int desktop_first_ = 0;
    std::uint16_t desktop_owner_ = 0;
    counters counters_;
};

}  // namespace host::windows
