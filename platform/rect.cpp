/*
 * Rectangle arithmetic on plain 16-bit values. The combining routines take two rectangles, work
 * out edges from position plus size, and write the answer over the second argument.
 */
#include "platform/rect.h"

#include "platform/numbers.h"

void rect_set(rect& r, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) { r = {x, y, w, h}; }

void rect_get(const rect& r, std::int16_t& x, std::int16_t& y, std::int16_t& w, std::int16_t& h) {
    x = r.x;
    y = r.y;
    w = r.w;
    h = r.h;
}

void rect_copy(const rect& source, rect& destination) { destination = source; }

std::int16_t rect_equal(const rect& a, const rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// All four edges are computed before b is overwritten. With a = {0,0,10,10} and b = {5,5,10,10}, b
// becomes {5,5,5,5} and the result is 1; rectangles that only touch give a zero size and 0.
std::int16_t rect_intersect(const rect& a, rect& b) {
    std::int16_t left = max_of(a.x, b.x), top = max_of(a.y, b.y);
    auto right = min_of(std::int16_t(a.x + a.w), std::int16_t(b.x + b.w));
    auto bottom = min_of(std::int16_t(a.y + a.h), std::int16_t(b.y + b.h));
    b = {left, top, std::int16_t(right - left), std::int16_t(bottom - top)};
    return right > left && bottom > top;
}

// An empty rectangle still counts through its position: {0,0,0,0} stretches the result to the
// origin.
void rect_union(const rect& a, rect& b) {
    std::int16_t left = min_of(a.x, b.x), top = min_of(a.y, b.y);
    auto right = max_of(std::int16_t(a.x + a.w), std::int16_t(b.x + b.w));
    auto bottom = max_of(std::int16_t(a.y + a.h), std::int16_t(b.y + b.h));
    b = {left, top, std::int16_t(right - left), std::int16_t(bottom - top)};
}

void rect_clamp(const rect& bound, rect& r) {
    if (r.x < bound.x) r.x = bound.x;
    if (r.y < bound.y) r.y = bound.y;
    // With bound {0,0,100,100}, x = 90 and w = 20 reach 110, so x becomes 80.
    if (r.x + r.w > bound.x + bound.w) r.x = std::int16_t(bound.x + bound.w - r.w);
    if (r.y + r.h > bound.y + bound.h) r.y = std::int16_t(bound.y + bound.h - r.h);
}
