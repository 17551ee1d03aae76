// Visible rectangle lists and frame geometry: pure functions, checked pixel
// by pixel against what they claim to cover.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/window_services/frames.h"
#include "host/window_services/visible_rects.h"

namespace host::windows {
namespace {

// Every pixel of the box around the inputs must be covered exactly once by
// the result when it is in the area and the clip and under no cover, and
// not at all otherwise.
void expect_exact(const ws_rect& area, const std::vector<ws_rect>& covers, const ws_rect& clip) {
    region got = visible_rectangles(area, covers, clip);
    // Starting at 1 compares neighbours, so an empty or single result passes. The order is strict:
    // two rectangles with the same corner fail.
    for (std::size_t i = 1; i < got.size(); ++i) {
        const ws_rect& a = got[i - 1];
        const ws_rect& b = got[i];
        EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << "not top to bottom, left to right at " << i;
    }
    for (const ws_rect& r : got) EXPECT_FALSE(r.empty());
    for (int y = area.y - 2; y < area.bottom() + 2; ++y)
        for (int x = area.x - 2; x < area.right() + 2; ++x) {
            bool wanted = area.contains(x, y) && clip.contains(x, y);
            for (const ws_rect& c : covers) wanted = wanted && !c.contains(x, y);
            int times = 0;
            // Adding up the hits instead of stopping at the first one makes an overlap of two
            // result rectangles show as 2.
            for (const ws_rect& r : got) times += r.contains(x, y);
            // The assertion leaves this helper, not the test: one wrong pixel ends this case and
            // the next case still runs.
            ASSERT_EQ(times, wanted ? 1 : 0) << "pixel " << x << "," << y;
        }
}

TEST(visible_rectangles, union_is_exactly_the_uncovered_part) {
    const ws_rect screen{0, 0, 64, 48};
    struct case_ {
        const char* name;
        ws_rect area;
        std::vector<ws_rect> covers;
        ws_rect clip;
    };
    // A cover at x 14 beside an area that ends with pixel 13 must take nothing away. With the clip
    // starting at y 8, an area of rows 0 to 29 keeps rows 8 to 29 less the cover.
    const case_ cases[] = {
        {"nothing above", {4, 4, 20, 10}, {}, screen},
        {"hole in the middle", {4, 4, 20, 20}, {{10, 10, 4, 4}}, screen},
        {"covered whole", {4, 4, 10, 10}, {{0, 0, 30, 30}}, screen},
        {"cover touching the edge only", {4, 4, 10, 10}, {{14, 4, 5, 5}}, screen},
        {"two overlapping covers", {0, 0, 40, 30}, {{5, 5, 20, 10}, {15, 8, 20, 15}}, screen},
        {"three windows stacked", {2, 2, 40, 30}, {{10, 0, 10, 40}, {0, 12, 50, 4}, {30, 20, 30, 30}}, screen},
        {"clipped by the screen", {-10, 40, 30, 20}, {{0, 44, 4, 4}}, screen},
        {"clip below a menu bar", {0, 0, 30, 30}, {{20, 10, 20, 5}}, {0, 8, 64, 40}},
        {"empty area", {5, 5, 0, 9}, {{0, 0, 3, 3}}, screen},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        expect_exact(c.area, c.covers, c.clip);
    }
    EXPECT_TRUE(visible_rectangles({4, 4, 10, 10}, std::vector<ws_rect>{{0, 0, 30, 30}}, screen).empty());
    // The pixel check accepts any exact split, however fine; the count pins it down. A hole in the
    // middle leaves four pieces: one above, one below and one on either side.
    EXPECT_EQ(visible_rectangles({4, 4, 20, 20}, std::vector<ws_rect>{{10, 10, 4, 4}}, screen).size(), 4u);
}

TEST(visible_rectangles, random_stacks_stay_exact) {
    std::mt19937 random(1987);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // The clip starts at y 3 and ends before x 60 and y 43, while areas can reach from -5 up to 80
    // across and 60 down, so it can cut on all four sides.
    const ws_rect clip{0, 3, 60, 40};
    for (int round = 0; round < 150; ++round) {
        // Values in braces are evaluated from left to right, so the numbers drawn go to the same
        // fields in each run. Width and height start at 1: an empty area is left to the table
        // above.
        ws_rect area{pick(-5, 40), pick(-5, 30), pick(1, 40), pick(1, 30)};
        // Parentheses make this a count of rectangles to fill in, not a list holding one; a count
        // of none is possible.
        std::vector<ws_rect> covers(pick(0, 5));
        for (ws_rect& c : covers) c = {pick(-5, 50), pick(-5, 40), pick(1, 30), pick(1, 25)};
        SCOPED_TRACE(round);
        expect_exact(area, covers, clip);
    }
}

TEST(frame_geometry, calc_round_trips_for_every_combination_of_parts) {
    const frame_metrics m = metrics_for_screen(640, 480);
    const std::uint16_t combos[] = {0,
                                    parts::title,
                                    parts::title | parts::close | parts::full,
                                    parts::info,
                                    parts::size,
                                    parts::up_arrow | parts::down_arrow | parts::vertical_slider,
                                    parts::left_arrow | parts::horizontal_slider,
                                    parts::title | parts::size | parts::left_arrow,
                                    parts::all};
    const ws_rect outline{32, 40, 300, 200};
    for (std::uint16_t p : combos) {
        SCOPED_TRACE(p);
        // Going from outline to work area and back must lose no pixel in either direction. With no
        // parts the border alone is taken off: one pixel on each side turns 32, 40, 300, 200 into
        // 33, 41, 298, 198.
        ws_rect work = work_of_outline(outline, p, m);
        EXPECT_EQ(outline_of_work(work, p, m), outline);
        EXPECT_EQ(work_of_outline(outline_of_work(work, p, m), p, m), work);
        // The work area lies inside the border.
        EXPECT_GT(work.x, outline.x);
        EXPECT_GT(work.y, outline.y);
        EXPECT_LT(work.right(), outline.right());
        EXPECT_LT(work.bottom(), outline.bottom());
    }
    // No parts: the border only.
    EXPECT_EQ(work_of_outline(outline, 0, m), (ws_rect{33, 41, 298, 198}));
}

TEST(frame_geometry, every_part_is_hit_where_it_is_drawn_and_none_touches_the_work_area) {
    for (auto [width, height] : {std::pair{640, 480}, std::pair{640, 200}}) {
        const frame_metrics m = metrics_for_screen(width, height);
        const ws_rect outline{16, 30, 320, 150};
        frame_layout f = layout_frame(outline, parts::all, m);
        // Both sizes come first, both positions last. With positions of 0 the thumbs sit at the
        // start of their tracks, and sizes below 1000 leave free track behind them.
        slider_values s{400, 300, 0, 0};
        struct part_case {
            ws_rect r;
            frame_part want;
        };
        // The tracks are not in the table, because a press there is answered by thumb or track
        // depending on the slider values; the checks after the loop cover the vertical one.
        const part_case cases[] = {{f.close_box, frame_part::close},         {f.full_box, frame_part::full},
                                   {f.title_area, frame_part::title},        {f.info_line, frame_part::info},
                                   {f.size_box, frame_part::size},           {f.up_arrow, frame_part::up_arrow},
                                   {f.down_arrow, frame_part::down_arrow},   {f.left_arrow, frame_part::left_arrow},
                                   {f.right_arrow, frame_part::right_arrow}, {f.work, frame_part::work}};
        for (const part_case& c : cases) {
            SCOPED_TRACE(int(c.want));
            ASSERT_FALSE(c.r.empty());
            EXPECT_EQ(hit_frame(f, parts::all, s, m, c.r.x + c.r.w / 2, c.r.y + c.r.h / 2), c.want);
            if (c.want != frame_part::work) {
                EXPECT_TRUE(intersect(c.r, f.work).empty());
            }
            EXPECT_EQ(intersect(c.r, outline), c.r);
        }
        // The thumb starts at the top of its track; below it the track pages.
        ws_rect thumb = thumb_rect(f.vertical_track, true, s.v_size, s.v_position, m);
        EXPECT_EQ(hit_frame(f, parts::all, s, m, thumb.x + 2, thumb.y + 2), frame_part::vertical_thumb);
        EXPECT_EQ(hit_frame(f, parts::all, s, m, thumb.x + 2, thumb.bottom() + 2), frame_part::vertical_track);
        EXPECT_EQ(hit_frame(f, parts::all, s, m, outline.x - 1, outline.y), frame_part::none);
    }
}

TEST(frame_geometry, thumbs_span_their_track_and_positions_round_trip) {
    const frame_metrics m = metrics_for_screen(640, 480);
    const ws_rect track{100, 50, 19, 202};  // 200 pixels inside its edges
    // A size of 1000 fills the track; half a track is half its free length.
    EXPECT_EQ(thumb_rect(track, true, 1000, 0, m), (ws_rect{100, 50, 19, 202}));
    // 500 of 1000 is half of the 200 inner pixels, 100, and the two edge pixels bring it to 102.
    EXPECT_EQ(thumb_rect(track, true, 500, 0, m).h, 102);
    // The default size is the smallest thumb.
    EXPECT_EQ(thumb_rect(track, true, -1, 0, m).h, m.box_h);
    for (int size : {-1, 100, 250, 800}) {
        ws_rect at_end = thumb_rect(track, true, size, 1000, m);
        EXPECT_EQ(at_end.bottom(), track.bottom()) << size;
        for (int position : {0, 1, 333, 500, 999, 1000}) {
            ws_rect t = thumb_rect(track, true, size, position, m);
            int back = thumb_position(track, t, true, t.y - track.y);
            // Room is the number of pixels the thumb can travel. A size of 800 gives a thumb of
            // 162 and a room of 40, so a pixel is worth 25 and the allowance is 25 / 2 + 1 = 13:
            // position 333 lands on pixel 13 and comes back as 325.
            int room = track.h - t.h;
            // Within the rounding of one pixel of travel.
            EXPECT_NEAR(back, position, 1000 / room / 2 + 1) << size << " " << position;
        }
    }
    // A thumb that fills the track has nowhere to go: position 0.
    EXPECT_EQ(thumb_position(track, track, true, 10), 0);
}

}  // namespace
}  // namespace host::windows
