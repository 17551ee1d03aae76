#pragma once
// Rectangles: x, y, w, h as signed 16-bit words, the right edge at x + w.
#include <cstdint>

struct rect {
    std::int16_t x = 0, y = 0, w = 0, h = 0;
};
static_assert(sizeof(rect) == 8);

void rect_set(rect& r, std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h);
void rect_get(const rect& r, std::int16_t& x, std::int16_t& y, std::int16_t& w, std::int16_t& h);
void rect_copy(const rect& source, rect& destination);
// 1 when all four words are equal.
std::int16_t rect_equal(const rect& a, const rect& b);
// b becomes the intersection of a and b; 1 when it has a positive area, else
// 0 (b then holds a zero or negative size).
std::int16_t rect_intersect(const rect& a, rect& b);
// b becomes the smallest rectangle holding a and b.
void rect_union(const rect& a, rect& b);
// Moves r, without resizing it, inside bound: left and top edges first, then
// the right and bottom edges, which win when r is larger than bound.
void rect_clamp(const rect& bound, rect& r);
