// The grid of a window: its size from the entries, the visible part fitted
// to the work area and clamped to the grid's end, the item objects made for
// the visible part only, and the sliders on the 0-1000 scale.
#include "config/config_storage.h"
#include "config/registry.h"
#include "tests/unit/windows/views_fixture.h"

namespace {

using geometry_fixture = views_fixture;

// Each row feeds layout_items cell counts rather than pixels, so the clamping is checked apart
// from item sizes and screen modes. A position past the end moves back to grid size minus visible
// size, and the returned entry is the one in the top left visible cell, or null if the list
// doesn't reach it.
TEST_F(geometry_fixture, layout_sizes_the_grid_and_clamps_the_first_column_and_row) {
    struct row {
        const char* what;
        int count, per_row;
        // Inputs: how many whole columns and rows the work area holds, and the scroll position
        // before the call.
        std::int16_t cols_fit, rows_fit, first_col, first_row;
        // Expected results, where the visible counts are at least 1 and at most the grid's.
        std::int16_t grid_cols, grid_rows, visible_cols, visible_rows, first_col_after, first_row_after;
        int first_entry;  // list position, -1 none
    };
    // "wider window": 10 columns with 8 visible allow a first column of at most 10 - 8 = 2, so 5
    // becomes 2 and the first entry is 0 * 10 + 2. "taller window": 25 entries make 5 rows, 2 fit,
    // so row 4 becomes 3 and the entry is 3 * 5 = 15. In the last row the cell is 1 * 5 + 3 = 8,
    // past the 7 entries, hence null.
    const row rows[] = {
        {"10 entries in rows of 6", 10, 6, 6, 5, 0, 0, 6, 2, 6, 2, 0, 0, 0},
        {"empty folder: a 1 x 1 grid", 0, 6, 3, 3, 0, 0, 1, 1, 1, 1, 0, 0, -1},
        {"fewer entries than a row", 4, 6, 6, 5, 0, 0, 4, 1, 4, 1, 0, 0, 0},
        {"wider window moves the first column back", 20, 10, 8, 2, 5, 0, 10, 2, 8, 2, 2, 0, 0 + 2},
        {"a window as wide as the grid shows column 0", 20, 10, 12, 2, 4, 0, 10, 2, 10, 2, 0, 0, 0},
        {"nothing fits: one column still shows", 20, 10, 0, 0, 9, 1, 10, 2, 1, 1, 9, 1, 19},
        {"taller window moves the first row back", 25, 5, 5, 2, 0, 4, 5, 5, 5, 2, 0, 3, 15},
        {"a negative restored position starts at 0", 10, 5, 5, 5, -1, -1, 5, 2, 5, 2, 0, 0, 0},
        {"first entry of row 2, column 1", 20, 5, 2, 2, 1, 2, 5, 4, 2, 2, 1, 2, 11},
        {"the list ends before the first shown cell", 7, 5, 2, 1, 3, 1, 5, 2, 2, 1, 3, 1, -1},
    };
    run([&] {
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            directory_model_init();
            views_data().items_per_row = std::int16_t(r.per_row);
            desk_window w{};
            w.folder = made_up_list(r.count);
            w.first_column = r.first_col;
            w.first_row = r.first_row;
            dir_entry* first = layout_items(&w, r.cols_fit, r.rows_fit);
            EXPECT_EQ(w.grid_cols, r.grid_cols);
            EXPECT_EQ(w.grid_rows, r.grid_rows);
            EXPECT_EQ(w.visible_cols, r.visible_cols);
            EXPECT_EQ(w.visible_rows, r.visible_rows);
            EXPECT_EQ(w.first_column, r.first_col_after);
            EXPECT_EQ(w.first_row, r.first_row_after);
            if (r.first_entry < 0) {
                EXPECT_EQ(first, nullptr);
            } else {
                // Has to stop here on null, since the name is read next.
                ASSERT_NE(first, nullptr);
                EXPECT_EQ(std::string(first->name), "F" + std::to_string(r.first_entry) + ".TXT");
            }
            // Layout only computes: no entry may get an object from it, so all still hold -1.
            for (dir_entry* e = w.folder->entries; e; e = e->next) EXPECT_EQ(e->object, -1);
            folder_list_release(w.folder);
        }
    });
}

// The pitch from one item to the next is the item plus its gap: 100 + 8 = 108 for icons on 480
// lines, 100 on 200 lines, and 360 + 15 = 375 for text in either mode.
TEST_F(geometry_fixture, item_geometry_of_each_view_and_screen) {
    struct row {
        const char* what;
        host::screen_mode mode;
        std::uint16_t view;
        std::int16_t width, height, gap_x;
    };
    const row rows[] = {
        {"icons, 480 lines", {640, 480, 16}, 0, 100, 50, 8},
        {"icons, 200 lines: no gap", {640, 200, 2}, 0, 100, 50, 0},
        {"text, 480 lines", {640, 480, 16}, 1, 360, 16, 15},
        {"text, 200 lines", {640, 200, 2}, 1, 360, 8, 15},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        run(
            [&] {
                // Set before set_view, which has to give these cell sizes back as the item size in
                // the icon view.
                icon_cell_width() = 100;
                icon_cell_height() = 50;
                set_view(r.view, 2);
                const views_storage& v = views_data();
                EXPECT_EQ(dirs_data().view_mode, r.view);
                EXPECT_EQ(dirs_data().sort_key, 2);
                EXPECT_EQ(v.item_width, r.width);
                EXPECT_EQ(v.item_height, r.height);
                EXPECT_EQ(v.gap_x, r.gap_x);
                EXPECT_EQ(v.gap_y, 2);
                EXPECT_EQ(v.pitch_x, r.width + r.gap_x);
                EXPECT_EQ(v.pitch_y, r.height + 2);
                // Rows are as long as the largest work area holds, whatever
                // the window's own width.
                EXPECT_EQ(v.items_per_row, max_work_area().w / v.pitch_x);
                // The division drops a partial item, so a row length of 0 would mean that not even
                // one item fits the largest work area.
                EXPECT_GT(v.items_per_row, 0);
            },
            r.mode);
    }
}

// The objects and sliders of a text-view window whose work area holds
// `cols` x `rows` whole cells, rows of 6 entries.
struct built {
    // The root's children, in the order of the entries they stand for.
    std::vector<std::int16_t> items;
    std::int16_t h_size, h_position, v_size, v_position;
};

// Lays out and builds `w` anew and reads the results back. It can be called repeatedly on one
// window: each call replaces the list and the scroll position.
built build(desk_window* w, int count, std::int16_t cols, std::int16_t rows, std::int16_t first_col = 0,
            std::int16_t first_row = 0) {
    set_view(1, 0);
    views_storage& v = views_data();
    // Must follow set_view, which derives a row length from the screen; 6 keeps the expected
    // numbers independent of it.
    v.items_per_row = 6;
    // The window still holds the list of the previous call, which would be lost once the pointer
    // is overwritten.
    if (w->folder) folder_list_release(w->folder);
    w->folder = views_fixture::made_up_list(count);
    w->first_column = first_col;
    w->first_row = first_row;
    // Half a pitch is added so that a partly visible cell is there but must not count as whole: 4
    // columns of 375 give 1500 + 187 = 1687, which still holds 4.
    build_window_objects(w, 20, 40, std::int16_t(cols * v.pitch_x + v.pitch_x / 2),
                         std::int16_t(rows * v.pitch_y + v.pitch_y / 2));
    built b;
    b.items = views_fixture::children_of(w->root);
    std::int16_t words[4];
    // Fields 15 and 16 are the slider sizes, 8 and 9 the positions. Every call reuses the array,
    // so its first word is saved before the next one.
    ws_window_get(w->handle, 15, words), b.h_size = words[0];
    ws_window_get(w->handle, 8, words), b.h_position = words[0];
    ws_window_get(w->handle, 16, words), b.v_size = words[0];
    ws_window_get(w->handle, 9, words), b.v_position = words[0];
    return b;
}

TEST_F(geometry_fixture, only_the_visible_part_and_one_more_column_and_row_get_objects) {
    run([&] {
        desk_window* w = window_alloc(0);
        ASSERT_NE(w, nullptr);
        const views_storage& v = views_data();

        // 10 entries in rows of 6, all visible: the second row has 4 items.
        built all = build(w, 10, 6, 3);
        ASSERT_EQ(all.items.size(), 10u);
        // Item 7 is column 1 of row 1, so its x is 1 * 375 + 15 = 390: the gap comes before the
        // first column too.
        for (std::size_t i = 0; i < all.items.size(); ++i) {
            const tree_object& o = screen_tree()[all.items[i]];
            int c = int(i % 6), r = int(i / 6);
            EXPECT_EQ(o.x, c * v.pitch_x + v.gap_x);
            EXPECT_EQ(o.y, r * v.pitch_y + v.gap_y);
            EXPECT_EQ(o.w, v.item_width);
            EXPECT_EQ(o.h, v.item_height);
            EXPECT_EQ(o.type, object_types::text_line);
            EXPECT_EQ(o.state, object_states::window_item);
        }
        EXPECT_EQ(screen_tree()[all.items[9]].y, v.pitch_y + v.gap_y);
        EXPECT_EQ(all.h_size, 1000);
        EXPECT_EQ(all.v_size, 1000);
        EXPECT_EQ(all.h_position, 0);
        EXPECT_EQ(all.v_position, 0);

        // Room for 4 x 1: five columns and two rows get objects, and the
        // hidden start of row 2 is skipped.
        built part = build(w, 10, 4, 1);
        // Row 0 gives F0 to F4 and row 1 its four entries F6 to F9; F5 is in the sixth column, one
        // past the extra one.
        ASSERT_EQ(part.items.size(), 9u);
        dir_entry* e = w->folder->entries;
        std::vector<std::string> shown;
        for (; e; e = e->next)
            if (e->object != -1) shown.push_back(e->name);
        EXPECT_EQ(shown, (std::vector<std::string>{"F0.TXT", "F1.TXT", "F2.TXT", "F3.TXT", "F4.TXT", "F6.TXT", "F7.TXT",
                                                   "F8.TXT", "F9.TXT"}));
        // 4 * 1000 / 6 is 666.67, rounded to the nearest.
        EXPECT_EQ(part.h_size, 667);  // 4 of 6 columns
        EXPECT_EQ(part.v_size, 500);  // 1 of 2 rows

        // Scrolled to the last columns and row.
        built end = build(w, 10, 4, 1, 2, 1);
        // Column 2 is 6 - 4 and row 1 is 2 - 1, the furthest positions possible, so both sliders
        // stand at their end.
        EXPECT_EQ(end.h_position, 1000);
        EXPECT_EQ(end.v_position, 1000);
        // Row 2 from column 2 holds only F8 and F9.
        ASSERT_EQ(end.items.size(), 2u);
    });
}

// The grid is 1 x 1 rather than 0 x 0, so the one visible cell is the whole grid: sizes are 1000,
// and with nothing hidden the positions stay 0.
TEST_F(geometry_fixture, an_empty_folder_has_full_sliders_and_no_items) {
    run([&] {
        desk_window* w = window_alloc(0);
        ASSERT_NE(w, nullptr);
        built b = build(w, 0, 4, 3);
        EXPECT_TRUE(b.items.empty());
        EXPECT_EQ(w->grid_cols, 1);
        EXPECT_EQ(w->grid_rows, 1);
        EXPECT_EQ(b.h_size, 1000);
        EXPECT_EQ(b.v_size, 1000);
        EXPECT_EQ(b.h_position, 0);
        EXPECT_EQ(b.v_position, 0);
    });
}

TEST_F(geometry_fixture, an_icon_number_beyond_the_loaded_records_shows_icon_0) {
    // With 8 records the valid numbers are 0 to 7, so 7 and 8 test the limit from both sides, and
    // -1 the lower end.
    struct row {
        std::int16_t icon, shown;
    } rows[] = {{5, 5}, {7, 7}, {8, 0}, {71, 0}, {80, 0}, {-1, 0}};
    run([&] {
        // A file of 8 records: the templates after them were never fixed up.
        config_data().icon_count = 8;
        app_pool_init();
        char pattern[] = "*.TXT", none[] = "";
        // Its pattern matches the made-up names such as F0.TXT, so every item in the window takes
        // its icon from this entry.
        app_entry* text_files = app_entry_new(1);
        *text_files = {nullptr, 0, item_kinds::file, -1, pattern, none, 0, 0, 0, 0, 0};
        desk_window* w = window_alloc(0);
        ASSERT_NE(w, nullptr);
        for (const row& r : rows) {
            SCOPED_TRACE(r.icon);
            // Changed before the build, since the icon shown is settled when the item objects are
            // made.
            text_files->icon = r.icon;
            set_view(0, 0);
            if (w->folder) folder_list_release(w->folder);
            w->folder = made_up_list(3);
            build_window_objects(w, 20, 40, 400, 200);
            std::vector<std::int16_t> items = children_of(w->root);
            ASSERT_EQ(items.size(), 3u);
            for (std::int16_t o : items) EXPECT_EQ(object_icons()[o], r.shown);
        }
    });
}

}  // namespace
