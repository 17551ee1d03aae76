#pragma once
// Rectangle lists: the visible parts of a window, the areas a change of the
// window stack uncovers. Pure functions on plain rectangles, so the window
// manager's arithmetic can be checked without a screen.
//
// A rectangle is x, y, w, h in screen pixels; it is empty when w or h is not
// positive. A region is a list of rectangles that do not overlap.
#include <span>
#include <vector>

namespace host::windows {

struct ws_rect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }   // one past the last column
    int bottom() const { return y + h; }  // one past the last row
    bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    long long area() const { return empty() ? 0 : (long long)w * h; }
    friend bool operator==(const ws_rect&, const ws_rect&) = default;
};

using region = std::vector<ws_rect>;

// The common part of two rectangles; empty (w = h = 0) when they do not overlap.
ws_rect intersect(const ws_rect& a, const ws_rect& b);

// The parts of `a` outside `b`: at most four rectangles, bands from the top
// down (the band above `b`, the pieces left and right of it, the band below).
region subtract(const ws_rect& a, const ws_rect& b);

// Region arithmetic. Results keep the pieces apart and are sorted top to
// bottom, then left to right.
region subtract(const region& from, const ws_rect& cut);
region subtract(const region& from, const region& cut);
region intersect(const region& r, const ws_rect& clip);
long long area(const region& r);
void sort_rects(region& r);

// The parts of `area` that lie inside `clip` and under none of `covers` (the
// outlines of the windows above, in any order): exact, without overlaps, top
// to bottom and left to right.
region visible_rectangles(const ws_rect& area, std::span<const ws_rect> covers, const ws_rect& clip);

}  // namespace host::windows
