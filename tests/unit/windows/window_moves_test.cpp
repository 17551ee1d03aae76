// Window outlines on the 16-pixel grid below the menu bar, and the full box.
#include "tests/unit/windows/views_fixture.h"

namespace {

using moves_fixture = views_fixture;

TEST_F(moves_fixture, outlines_snap_to_the_nearest_multiple_of_16_and_stay_below_the_menu_bar) {
    struct row {
        std::int16_t x, y, x_after, y_after;
    };
    // Halves round up, also below zero: 24 gives 32, 8 gives 16, -8 gives 0 and -24 gives -16. A
    // y_after of -1 stands for the top of the desktop's work area.
    const row rows[] = {
        {23, 100, 16, 100},   {24, 100, 32, 100}, {-9, 100, -16, 100}, {0, 100, 0, 100},
        {7, 100, 0, 100},     {8, 100, 16, 100},  {-8, 100, 0, 100},   {-24, 100, -16, 100},
        {631, 100, 624, 100}, {36, 0, 32, -1},    {36, -50, 32, -1},   {40, 19, 48, 19},
    };
    run([&] {
        const std::int16_t desk_y = desk_work_area().y;
        // Without a menu bar above the work area, the rows with y 0 would not test the lower
        // limit.
        ASSERT_GT(desk_y, 0);
        for (const row& r : rows) {
            std::int16_t x = r.x, y = r.y;
            snap_window_position(x, y);
            EXPECT_EQ(x, r.x_after) << "x " << r.x;
            // Taking the larger value keeps the row with y 19 valid whatever the height of the
            // menu bar.
            EXPECT_EQ(y, r.y_after < 0 ? desk_y : std::max<std::int16_t>(r.y_after, desk_y)) << "y " << r.y;
        }
    });
}

TEST_F(moves_fixture, the_full_box_goes_to_full_size_and_back) {
    run([&] {
        desk_window* w = window_alloc(0);
        ASSERT_NE(w, nullptr);
        const rect first{64, 80, 300, 200};
        ws_window_open(w->handle, first);
        rect full, now;
        ws_window_get_rect(w->handle, 7, full);

        toggle_full(w->handle);
        ws_window_get_rect(w->handle, 5, now);
        EXPECT_TRUE(rect_equal(now, full));

        toggle_full(w->handle);
        ws_window_get_rect(w->handle, 5, now);
        EXPECT_TRUE(rect_equal(now, first)) << now.x << "," << now.y << " " << now.w << "x" << now.h;

        // A third toggle shows that going back did not lose the full size.
        toggle_full(w->handle);
        ws_window_get_rect(w->handle, 5, now);
        EXPECT_TRUE(rect_equal(now, full));
    });
}

}  // namespace
