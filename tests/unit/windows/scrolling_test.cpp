// Scrolling: a move by less than a page copies what stays visible on the
// screen and redraws only the strip that comes into view, and the result is
// the same picture as drawing the whole window; everything else is drawn
// whole, and a scroll that moves nothing draws nothing.
#include "config/config_storage.h"
#include "platform/numbers.h"
#include "tests/unit/windows/views_fixture.h"
#include "windows/object_state.h"

namespace {

class scrolling_fixture : public views_fixture {
public:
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
    // Icons that show only their labels, so several columns fit.
    static void label_only_icons() {
        icon_cell_width() = 64;
        icon_cell_height() = 40;
        icon_descriptor& t = icon_templates()[0];
        t = {};
        t.label_y = 28;
        t.label_w = 64;
        t.label_h = 10;
    }
    static rect work_of(const desk_window* w) {
        rect r;
        ws_window_get_rect(w->handle, 4, r);
        return r;
    }
    static void redraw_whole(const desk_window* w) { redraw_area(w->handle, work_of(w)); }
    std::vector<std::uint8_t> pixels() { return frame().pixels; }
    int copies() { return graphics_calls[gs_op::copy_raster]; }

    // What a window's items show, in link order, whatever their numbers:
    // the entry, the rectangle, the type and state, and the icon or the
    // entry a text line reads.
    struct shown_item {
        const dir_entry* entry;
        std::int16_t x, y, w, h;
        std::uint16_t type, state;
        std::int16_t icon;
        far_address line_parameter;
        bool operator==(const shown_item&) const = default;
    };
    static std::vector<shown_item> shown(const desk_window* w) {
        std::vector<shown_item> out;
        for (std::int16_t o : children_of(w->root)) {
            const tree_object& t = screen_tree()[o];
            out.push_back({dir_entry_of_object(w->folder->entries, o), t.x, t.y, t.w, t.h, t.type, t.state,
                           t.type == object_types::icon ? object_icons()[o] : std::int16_t(0),
                           t.type == object_types::icon ? 0 : object_line_blocks()[o].parameter});
        }
        return out;
    }
    // Each entry with an object is a child of the root, and the other way round.
    static int entries_with_objects(const desk_window* w) {
        int n = 0;
        for (const dir_entry* e = w->folder->entries; e; e = e->next) n += e->object > 0;
        return n;
    }
};

// Every kind of scroll, one after the other: the items afterwards are those
// a full build makes, in the same order, and an item that stays shown keeps
// its object.
void check_scrolls_against_a_full_build(desk_window* w) {
    ASSERT_GT(w->visible_rows, 2);
    struct step {
        const char* what;
        std::int16_t action;
    };
    for (step s : {step{"a row down", 3}, step{"another", 3}, step{"a row up", 2}, step{"a page down", 1},
                   step{"a page up", 0}, step{"a column right", 7}, step{"a column left", 6}}) {
        SCOPED_TRACE(s.what);
        const std::vector<std::int16_t> before = scrolling_fixture::children_of(w->root);
        ASSERT_FALSE(before.empty());
        const std::int16_t middle = before[before.size() / 2];
        const dir_entry* middle_entry = dir_entry_of_object(w->folder->entries, middle);
        arrow_action(w->handle, s.action);
        const auto moved = scrolling_fixture::shown(w);
        EXPECT_EQ(scrolling_fixture::entries_with_objects(w), int(moved.size()));
        if (middle_entry->object > 0) {
            EXPECT_EQ(middle_entry->object, middle);
        }
        const rect work = scrolling_fixture::work_of(w);
        build_window_objects(w, work.x, work.y, work.w, work.h);
        EXPECT_TRUE(moved == scrolling_fixture::shown(w)) << "the items differ from a full build";
    }
}

TEST_F(scrolling_fixture, scrolled_text_lines_are_the_items_of_a_full_build) {
    run([&] { check_scrolls_against_a_full_build(open_window({32, 60, 400, 300}, 1, 200)); });
}

TEST_F(scrolling_fixture, scrolled_icons_are_the_items_of_a_full_build) {
    run([&] {
        label_only_icons();
        check_scrolls_against_a_full_build(open_window({32, 60, 400, 300}, 0, 200));
    });
}

// A scroll whose items the pool cannot all give ends as a full build does,
// the first entries with objects, and leaves no object linked nowhere.
void check_short_scroll(desk_window* w, std::int16_t action, int desktop_items) {
    SCOPED_TRACE(action);
    arrow_action(w->handle, action);
    const auto moved = scrolling_fixture::shown(w);
    int in_use = 0;
    for (std::int16_t o = first_item_object; o <= last_item_object; ++o) in_use += screen_tree()[o].next != -1;
    EXPECT_EQ(in_use, desktop_items + int(moved.size())) << "objects linked nowhere";
    const rect work = scrolling_fixture::work_of(w);
    build_window_objects(w, work.x, work.y, work.w, work.h);
    EXPECT_TRUE(moved == scrolling_fixture::shown(w));
}

TEST_F(scrolling_fixture, a_window_short_of_objects_scrolls_to_what_a_full_build_makes_and_loses_none) {
    run([&] {
        // Laid out short: the desktop holds all but 20 item objects.
        for (int n = 0; n < 127 - 20; ++n) ASSERT_NE(item_alloc(desktop_object, 0, 0, 1, 1), 0);
        desk_window* w = open_window({32, 60, 400, 300}, 1, 200);
        ASSERT_EQ(children_of(w->root).size(), 20u);
        for (std::int16_t action : {3, 3, 2, 1, 0}) check_short_scroll(w, action, 127 - 20);
    });
}

TEST_F(scrolling_fixture, a_scroll_that_runs_out_of_objects_on_the_way_ends_as_a_full_build) {
    run([&] {
        // At the last row the window needs one row of items less than
        // elsewhere; the desktop takes all the other objects but one, so the
        // row up runs out halfway.
        desk_window* w = open_window({32, 60, 400, 300}, 1, 200);
        slider_moved(w->handle, 1000, 1);
        int desktop_items = 0;
        while (true) {
            const std::int16_t o = item_alloc(desktop_object, 0, 0, 1, 1);
            ASSERT_NE(o, 0);
            ++desktop_items;
            if (int(children_of(w->root).size()) + desktop_items == 127 - 1) break;
        }
        const std::size_t at_the_end = children_of(w->root).size();
        check_short_scroll(w, 2, desktop_items);
        EXPECT_EQ(children_of(w->root).size(), at_the_end + 1);
    });
}

TEST_F(scrolling_fixture, a_selected_item_kept_by_a_scroll_stays_selected_where_it_now_is) {
    run([&] {
        desk_window* w = open_window({32, 60, 400, 300});
        ASSERT_GT(w->visible_rows, 2);
        // The first entry of the second row.
        const dir_entry* chosen_entry = w->folder->entries;
        for (int i = 0; i < w->grid_cols; ++i) chosen_entry = chosen_entry->next;
        const std::int16_t chosen = chosen_entry->object;
        ASSERT_GT(chosen, 0);
        set_object_state(w->handle, screen_tree(), w->root, chosen, work_of(w), object_states::selected, 1, 1);
        arrow_action(w->handle, 3);
        EXPECT_EQ(next_selected(screen_tree(), w->root, 0), chosen);
        // On the screen as a full redraw draws it, and found where it now is.
        std::vector<std::uint8_t> scrolled = pixels();
        redraw_whole(w);
        EXPECT_TRUE(scrolled == pixels());
        const rect r = object_screen_rect(screen_tree(), w->root, chosen);
        EXPECT_EQ(r.y, work_of(w).y + views_data().gap_y);
        EXPECT_EQ(ws_object_find(screen_tree_address(), w->root, 8, std::int16_t(r.x + 2), std::int16_t(r.y + 2)),
                  chosen);
        // Scrolled out of sight it has no object, and nothing is selected.
        arrow_action(w->handle, 3);
        EXPECT_EQ(chosen_entry->object, -1);
        EXPECT_EQ(next_selected(screen_tree(), w->root, 0), 0);
    });
}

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
        label_only_icons();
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
        for (row r :
             {row{1000, hidden}, row{0, 0}, row{500, mul_div_round(500, hidden, 1000)}, row{1, 0}, row{999, hidden}}) {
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
        top->folder = made_up_list(3);  // the first list is the lower window's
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
