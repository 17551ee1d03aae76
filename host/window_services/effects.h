#pragma once
// The window services' effects: dotted boxes that grow from one rectangle to
// another (73) or shrink (74), the rubber band (70), the slider drag (76),
// the pointer's shape (78), and the outline that follows the pointer while
// the user drags a frame. Every outline is drawn in exclusive-or, so drawing
// it again takes it away and the screen is left exactly as it was.
#include <cstdint>
#include <functional>

#include "host/window_services/events.h"
#include "host/window_services/objects.h"
#include "host/window_services/visible_rects.h"

namespace host::windows {

class effects {
public:
    // Outlines stay inside `bound` (the desktop's work area).
    effects(object_painter painter, event_queue& events, const ws_rect& bound);

    // 73 and 74: a few outlines stepping from `from` to `to`, shown in turn
    // and then taken away.
    void grow(const ws_rect& from, const ws_rect& to);
    void shrink(const ws_rect& from, const ws_rect& to);

    // 70: a box from (x, y) that follows the pointer while the left button
    // is held; never smaller than w by h. Returns its width and height.
    std::pair<int, int> rubber_band(int x, int y, int w, int h);

    // 76: the user drags `slider` (a child of `parent`) along the parent,
    // vertically or horizontally; returns where it ended on 0-1000.
    int drag_slider(far_address tree, int parent, int slider, bool vertical);

    // 78: 0 arrow, 2 busy (and other shapes kept as given); 256 hides and
    // 257 shows, counted, so two hides need two shows.
    void pointer_shape(int code);
    int hide_count() const { return hide_count_; }
    // The arrow, shown: what a program that goes leaves behind.
    void reset_pointer();

    // Drags `thumb` along `track` from a press at (x, y) while the left
    // button is held; returns where the thumb ended.
    ws_rect drag_along(const ws_rect& track, const ws_rect& thumb, bool vertical, int x, int y);

    // Follows the pointer from (x, y) while the left button is held, showing
    // `shape(dx, dy)` as a dotted outline; returns the outline at release.
    // The shape function keeps its outline within whatever limits it has.
    ws_rect follow_pointer(int x, int y, const std::function<ws_rect(int dx, int dy)>& shape);

private:
    void outline(const ws_rect& r);
    void steps(const ws_rect& from, const ws_rect& to);

    object_painter painter_;
    event_queue& events_;
    ws_rect bound_;
    int shape_ = pointer_shapes::arrow;
    int hide_count_ = 0;
};

}  // namespace host::windows
