// Scrolling: a move by less than a page copies what stays visible on the
// screen and redraws only the strip that comes into view, and the result is
// the same picture as drawing the whole window; everything else is drawn
// whole, and a scroll that moves nothing draws nothing.
#include "config/config_storage.h"
#include "platform/numbers.h"
#include "tests/unit/windows/views_fixture.h"

namespace {

class scrolling_fixture : public views_fixture {
protected:
    // An open window of 60 entries drawn on the screen: text lines in rows
    // of 3, or icons in rows of 10.
    desk_window* open_window(const rect& outline, std::uint16_t view = 1, int count = 60) {
        set_view(view, 0);
        views_data().items_per_row = view == 1 ? 3 : 10;
        desk_window* w = window_alloc(0);
        EXPECT_NE(w, nullptr);
        w->folder = made_up_list(count);
        ws_window_open(w->handle, outline);
        set_current_window(w->handle, 1);
        redraw_whole(w);
        return w;
    }
    static rect work_of(const desk_window* w) {
        rect r;
        ws_window_get_rect(w->handle, 4, r);
        return r;
    }
    static void redraw_whole(const desk_window* w) { redraw_area(w->handle, work_of(w)); }
    std::vector<std::uint8_t> pixels() { return frame().pixels; }
    int copies() { return graphics_calls[gs_op::copy_raster]; }
};

TEST_F(scrolling_fixture, a_one_row_scroll_copies_and_matches_a_full_redraw) {
    run([&] {
        desk_window* w = open_window({32, 60, 400, 300});
        ASSERT_GT(w->visible_rows, 1);
        struct step {
            const char* what;
            std::int16_t action;
            std::int16_t first_row;
        };
        for (step s : {step{"one row down", 3, 1}, step{"another", 3, 2}, step{"one row up", 2, 1}}) {
            SCOPED_TRACE(s.what);
            int before = copies();
            arrow_action(w->handle, s.action);
            EXPECT_EQ(w->first_row, s.first_row);
            EXPECT_EQ(copies(), before + 1);
            std::vector<std::uint8_t> scrolled = pixels();
            redraw_whole(w);
            EXPECT_TRUE(scrolled == pixels()) << "the copied picture differs from a full redraw";
        }
    });
}

TEST_F(scrolling_fixture, sideways_by_one_column_also_copies) {
    run([&] {
        // Icons that show only their labels, so several columns fit.
        icon_cell_width() = 64;
        icon_cell_height() = 40;
        icon_descriptor& t = icon_templates()[0];
        t = {};
        t.label_y = 28;
        t.label_w = 64;
        t.label_h = 10;
        desk_window* w = open_window({32, 60, 480, 200}, 0);
        ASSERT_GT(w->visible_cols, 1);
        ASSERT_LT(w->visible_cols, w->grid_cols);
        int before = copies();
        arrow_action(w->handle, 7);
        EXPECT_EQ(w->first_column, 1);
        EXPECT_EQ(copies(), before + 1);
        std::vector<std::uint8_t> scrolled = pixels();
        redraw_whole(w);
        EXPECT_TRUE(scrolled == pixels());
    });
}

TEST_F(scrolling_fixture, what_is_drawn_whole_and_what_not_at_all) {
    run([&] {
        desk_window* w = open_window({32, 60, 400, 300}, 1, 120);
        const std::int16_t last = std::int16_t(w->grid_rows - w->visible_rows);
        ASSERT_GT(last, 2 * w->visible_rows);

        // A page or more is drawn whole.
        int before = copies();
        arrow_action(w->handle, 1);
        EXPECT_EQ(w->first_row, w->visible_rows);
        EXPECT_EQ(copies(), before);

        // At the last row a row down moves nothing and draws nothing.
        slider_moved(w->handle, 1000, 1);
        EXPECT_EQ(w->first_row, last);
        graphics_calls.clear();
        EXPECT_EQ(scroll_to(w, 1, std::int16_t(last + 1)), 0);
        arrow_action(w->handle, 3);
        EXPECT_TRUE(graphics_calls.empty());
        EXPECT_EQ(w->first_row, last);

        // Unknown actions do nothing.
        arrow_action(w->handle, 8);
        arrow_action(w->handle, -1);
        EXPECT_TRUE(graphics_calls.empty());
    });
}

TEST_F(scrolling_fixture, slider_positions_scale_to_the_hidden_rows) {
    run([&] {
        desk_window* w = open_window({32, 60, 400, 300});
        const std::int16_t hidden = std::int16_t(w->grid_rows - w->visible_rows);
        ASSERT_GT(hidden, 2);
        struct row {
            std::int16_t position, first_row;
        };
        for (row r : {row{1000, hidden}, row{0, 0}, row{500, mul_div_round(500, hidden, 1000)},
                      row{1, 0}, row{999, hidden}}) {
            slider_moved(w->handle, r.position, 1);
            EXPECT_EQ(w->first_row, r.first_row) << "position " << r.position;
        }
    });
}

TEST_F(scrolling_fixture, a_window_reaching_below_the_screen_is_drawn_whole) {
    run([&] {
        desk_window* w = open_window({32, 300, 400, 300});
        rect work = work_of(w);
        ASSERT_GT(work.y + work.h, metrics().height);
        int before = copies();
        arrow_action(w->handle, 3);
        EXPECT_EQ(w->first_row, 1);
        EXPECT_EQ(copies(), before);
    });
}

TEST_F(scrolling_fixture, a_covered_window_is_drawn_whole_and_leaves_the_window_above_alone) {
    run([&] {
        desk_window* low = open_window({32, 60, 400, 300});
        desk_window* top = window_alloc(0);
        ASSERT_NE(top, nullptr);
        top->folder = made_up_list(3);   // the first list is the lower window's
        ws_window_open(top->handle, rect{200, 200, 300, 200});
        set_current_window(top->handle, 1);
        redraw_whole(top);
        std::vector<std::uint8_t> before_pixels = pixels();

        int before = copies();
        arrow_action(low->handle, 3);
        EXPECT_EQ(low->first_row, 1);
        EXPECT_EQ(copies(), before);
        // The top window's pixels are untouched.
        rect t = work_of(top);
        for (int y = t.y; y < t.y + t.h; y += 7)
            for (int x = t.x; x < t.x + t.w; x += 5)
                ASSERT_EQ(frame().at(x, y), before_pixels[std::size_t(y) * frame().width + x]) << x << "," << y;
    });
}

}  // namespace
