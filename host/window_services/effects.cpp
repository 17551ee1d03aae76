/*
 * Draws moving dotted outlines over the screen and keeps the pointer's look. The drags share
 * follow_pointer(), which polls the pointer until the left button is up and asks a shape function
 * for the outline at each new displacement. Callers put their limits into that function and read
 * their result from the last outline. Drawing is in exclusive-or, so outlines must be drawn in
 * pairs with nothing else painting there in between.
 */
#include "host/window_services/effects.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/window_services/frames.h"
#include "host/window_services/objects_pen.h"

namespace host::windows {

namespace {
constexpr int effect_steps = 8;
constexpr std::uint32_t step_ms = 12;       // between the outlines of a grow or shrink
constexpr std::uint32_t idle_poll_ms = 10;  // while a drag's pointer rests
constexpr int hide = 256, show = 257;

// Multiplies before dividing to keep precision in whole numbers: from 100 to 190 at step 3 of 9
// gives 100 + 270 / 9 = 130.
ws_rect between(const ws_rect& a, const ws_rect& b, int i, int n) {
    auto mix = [&](int p, int q) { return p + (q - p) * i / n; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.w, b.w), mix(a.h, b.h)};
}
}  // namespace

effects::effects(object_painter painter, event_queue& events, const ws_rect& bound)
    : painter_(painter), events_(events), bound_(bound) {}

void effects::outline(const ws_rect& r) {
    pen p(painter_.screen);
    if (p.clip(bound_)) p.dotted_outline(r);
}

void effects::steps(const ws_rect& from, const ws_rect& to) {
    std::vector<ws_rect> shown;
    for (int i = 1; i <= effect_steps; ++i) {
        // Dividing by one more than the number of steps leaves out both end rectangles; steps 1 to
        // 8 of 9 lie between them.
        shown.push_back(between(from, to, i, effect_steps + 1));
        outline(shown.back());
        events_.display().wait_ms(step_ms);
    }
    // Exclusive-or: each outline drawn again is gone, whatever overlaps it.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) outline(*it);
}

void effects::grow(const ws_rect& from, const ws_rect& to) { steps(from, to); }
void effects::shrink(const ws_rect& from, const ws_rect& to) { steps(from, to); }

ws_rect effects::follow_pointer(int x, int y, const std::function<ws_rect(int, int)>& shape) {
    ws_rect shown = shape(0, 0);
    outline(shown);
    int last_x = x, last_y = y;
    for (;;) {
        pointer_reading p = events_.pointer_state();
        // The button is tested before the position, so movement first seen together with the
        // release is not followed.
        if ((p.buttons & 1) == 0) break;
        if (p.x == last_x && p.y == last_y) {
            events_.display().wait_ms(idle_poll_ms);
            continue;
        }
        last_x = p.x;
        last_y = p.y;
        ws_rect next = shape(p.x - x, p.y - y);
        // A shape held at its limit does not change, and skipping it avoids flicker.
        if (next == shown) continue;
        outline(shown);
        shown = next;
        outline(shown);
    }
    outline(shown);
    return shown;
}

std::pair<int, int> effects::rubber_band(int x, int y, int w, int h) {
    // The band is the rectangle between the press point and the pointer, in
    // whichever direction the pointer went, inside the bound; it never
    // shrinks below w by h. Along an axis where it lies left of or above the
    // press point its size comes back negative.
    auto span = [](int from, int to, int smallest, int low, int high) {
        // The far edge is exclusive, so the last pixel allowed is high - 1.
        int end = std::clamp(to, low, high - 1);
        int size = std::max(smallest, std::abs(end - from) + 1);
        // From 100 to 80 with a smallest size of 10 gives size 21 starting at 80, which
        // rubber_band() returns as -21.
        return end < from ? std::pair{from - size + 1, size} : std::pair{from, size};
    };
    ws_rect r = follow_pointer(x, y, [&](int dx, int dy) {
        auto [left, across] = span(x, x + dx, w, bound_.x, bound_.right());
        auto [top, down] = span(y, y + dy, h, bound_.y, bound_.bottom());
        return ws_rect{left, top, across, down};
    });
    return {r.x < x ? -r.w : r.w, r.y < y ? -r.h : r.h};
}

ws_rect effects::drag_along(const ws_rect& track, const ws_rect& thumb, bool vertical, int x, int y) {
    // A thumb longer than its track gets no room and stays at the start; a negative room would
    // also make the clamp below invalid.
    const int room = std::max(0, vertical ? track.h - thumb.h : track.w - thumb.w);
    const int from = vertical ? thumb.y - track.y : thumb.x - track.x;
    return follow_pointer(x, y, [&](int dx, int dy) {
        int offset = std::clamp(from + (vertical ? dy : dx), 0, room);
        return vertical ? ws_rect{thumb.x, track.y + offset, thumb.w, thumb.h}
                        : ws_rect{track.x + offset, thumb.y, thumb.w, thumb.h};
    });
}

int effects::drag_slider(far_address tree, int parent, int slider, bool vertical) {
    const real_memory& m = painter_.memory;
    ws_rect track = objects::screen_rect_of(m, tree, parent);
    ws_rect thumb = objects::screen_rect_of(m, tree, slider);
    pointer_reading at = events_.pointer_state();
    ws_rect end = drag_along(track, thumb, vertical, at.x, at.y);
    // The drag is measured from the track's own edge, and thumb_position() turns that distance
    // into the slider's value.
    return thumb_position(track, end, vertical, vertical ? end.y - track.y : end.x - track.x);
}

void effects::reset_pointer() {
    hide_count_ = 0;
    shape_ = pointer_shapes::arrow;
    events_.set_pointer_look(shape_, false);
}

void effects::pointer_shape(int code) {
    if (code == hide)
        ++hide_count_;
    else if (code == show)
        hide_count_ = std::max(0, hide_count_ - 1);
    else
        shape_ = code;
    events_.set_pointer_look(shape_, hide_count_ > 0);
}

}  // namespace host::windows
