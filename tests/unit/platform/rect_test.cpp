/*
 * Checks the rectangle helpers, which write their result into the second argument. A rectangle is
 * x, y, width and height, and its right and bottom edges are the sums.
 */
#include <gtest/gtest.h>

#include "platform/rect.h"

namespace {

bool same(const rect& a, const rect& b) { return rect_equal(a, b) == 1; }

TEST(rect, intersect) {
    // The result is written even without an overlap: in the fourth case the left edge is 20 and
    // the right edge 10, giving width -10.
    struct {
        rect a, b, expected;
        int result;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, 1},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, 0},    // touching at the right edge
        {{0, 0, 10, 10}, {0, 10, 10, 5}, {0, 10, 10, 0}, 0},  // touching at the bottom edge
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, -10, -10}, 0},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}, 1},
    };
    for (auto& c : cases) {
        rect b = c.b;
        EXPECT_EQ(rect_intersect(c.a, b), c.result);
        EXPECT_TRUE(same(b, c.expected)) << b.x << "," << b.y << "," << b.w << "," << b.h;
    }
}

TEST(rect, union_holds_both) {
    rect b{10, 10, 5, 5};
    // The edges reach from 0 to 15 and from 2 to 15, hence 15 by 13.
    rect_union(rect{0, 2, 4, 4}, b);
    EXPECT_TRUE(same(b, rect{0, 2, 15, 13}));
}

TEST(rect, clamp_moves_without_resizing_and_right_bottom_win) {
    struct {
        rect bound, r, expected;
    } cases[] = {
        {{0, 20, 640, 460}, {-5, 10, 50, 50}, {0, 20, 50, 50}},
        {{0, 20, 640, 460}, {600, 450, 50, 50}, {590, 430, 50, 50}},
        {{0, 20, 100, 100}, {10, 30, 200, 200}, {-100, -80, 200, 200}},  // larger than the bound
        {{0, 20, 640, 460}, {10, 30, 50, 50}, {10, 30, 50, 50}},
    };
    // For the oversized case the right edge decides: 0 + 100 - 200 = -100, and likewise 20 + 100 -
    // 200 = -80 at the bottom.
    for (auto& c : cases) {
        rect r = c.r;
        rect_clamp(c.bound, r);
        EXPECT_TRUE(same(r, c.expected)) << r.x << "," << r.y;
    }
}

}  // namespace
