// Hit tests on the real screen tree through the window services: icons to
// the pixel of their mask or on their label, text lines 45 cells wide.
#include "dragdrop/hit_test.h"
#include "tests/unit/dragdrop/selection_fixture.h"

namespace {

// One desktop icon at (100, 100), probed with points or rectangles.
class hit_test_fixture : public selection_fixture {
protected:
    static constexpr std::int16_t ix = 100, iy = 100, image_left = ix + image_x;
    struct probe {
        const char* what;
        std::int16_t x, y, w, h;
        bool hit;
    };
};

TEST_F(hit_test_fixture, a_point_hits_an_icon_on_a_set_mask_pixel_or_its_label_and_nothing_else) {
    run("", [&] {
        const std::int16_t icon = add_icon(ix, iy);
        const probe points[] = {
            {"inside the set square", image_left + 12, iy + 10, 1, 1, true},
            {"transparent corner of the image", image_left + 1, iy + 1, 1, 1, false},
            {"left edge of the square: first set pixel", image_left + mask_left, iy + 10, 1, 1, true},
            {"one left of the square", image_left + mask_left - 1, iy + 10, 1, 1, false},
            {"last set pixel, in the row's second word", image_left + mask_right - 1, iy + 10, 1, 1, true},
            {"one right of the square", image_left + mask_right, iy + 10, 1, 1, false},
            {"top row of the square", image_left + 12, iy + mask_top, 1, 1, true},
            {"row above it", image_left + 12, iy + mask_top - 1, 1, 1, false},
            {"label, left of the image", ix + 2, iy + image_h + 3, 1, 1, true},
            {"label, right end", ix + cell_w - 1, iy + cell_h - 1, 1, 1, true},
            {"in the cell beside the image, above the label", ix + 3, iy + 5, 1, 1, false},
            {"desktop background", 40, 300, 1, 1, false},
        };
        for (const probe& r : points) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(find_object_at(screen_tree(), desktop_object, r.x, r.y), r.hit ? icon : desktop_object);
        }
    });
}

TEST_F(hit_test_fixture, a_point_outside_the_parent_finds_nothing) {
    run("", [&] {
        root_reset(2, 200, 100, 100, 100);
        EXPECT_EQ(find_object_at(screen_tree(), 2, 150, 150), -1);
        EXPECT_EQ(find_object_at(screen_tree(), 2, 250, 150), 2);
    });
}

TEST_F(hit_test_fixture, a_rectangle_samples_the_mask_at_the_middle_of_its_overlap) {
    run("", [&] {
        const std::int16_t icon = add_icon(ix, iy);
        const probe rows[] = {
            {"grazes the transparent top right corner", image_left + 26, iy - 10, 6, 12, false},
            {"overlap whose middle is on the square", image_left + 4, iy + 6, 12, 4, true},
            {"touches the label only", ix - 20, iy + cell_h - 2, 24, 8, true},
            {"covers the whole cell", ix - 5, iy - 5, cell_w + 10, cell_h + 10, true},
            // Half the width reaches past the image's right edge: the sample
            // is taken at the nearest mask pixel (clear here), not at a word
            // of another row, where the square's pixels lie.
            {"wide band past the image's right edge", image_left + 16, iy + 2, 120, 4, false},
        };
        for (const probe& r : rows) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(object_hit_test(screen_tree(), desktop_object, icon, r.x, r.y, r.w, r.h),
                      r.hit ? icon : desktop_object);
        }
    });
}

TEST_F(hit_test_fixture, text_lines_are_hit_45_cells_wide_and_desktop_icons_keep_the_icon_rules) {
    run("", [&] {
        const std::int16_t desktop_icon = add_icon(100, 100);
        const std::int16_t cw = metrics().cell_w, ch = metrics().cell_h;
        root_reset(2, 40, 200, 560, 200);
        // A line item shorter than its hit box: the box still reaches 45 cells.
        std::int16_t line = item_alloc(2, 8, 2, std::int16_t(20 * cw), ch);
        dirs_data().view_mode = 1;
        const std::int16_t ax = 48, ay = 202;
        struct row {
            const char* what;
            std::int16_t x, y;
            bool hit;
        };
        const row rows[] = {
            {"first cell", ax, ay, true},
            {"beyond the item, inside 45 cells", std::int16_t(ax + 30 * cw), ay + 1, true},
            {"last pixel of the 45th cell", std::int16_t(ax + 45 * cw - 1), std::int16_t(ay + ch - 1), true},
            {"first pixel after 45 cells", std::int16_t(ax + 45 * cw), ay, false},
            {"below the line", ax + 4, std::int16_t(ay + ch), false},
            {"left of the line", ax - 1, ay, false},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(object_hit_test(screen_tree(), 2, line, r.x, r.y, 1, 1), r.hit ? line : 2);
        }
        // The text view leaves the desktop alone: a transparent pixel of a
        // desktop icon is still background.
        EXPECT_EQ(find_object_at(screen_tree(), desktop_object, 100 + image_x + 1, 101), desktop_object);
        EXPECT_EQ(object_hit_test(screen_tree(), desktop_object, desktop_icon, 100 + image_x + 1, 101, 1, 1),
                  desktop_object);

        // Any other view value counts every touch as a hit.
        dirs_data().view_mode = 2;
        EXPECT_EQ(object_hit_test(screen_tree(), 2, line, std::int16_t(ax + 50 * cw), ay, 1, 1), line);
    });
}

TEST_F(hit_test_fixture, mask_bits_run_from_bit_15_of_each_row_word) {
    run("", [&] {
        const far_address mask = icon_table()[0].mask;
        const std::int16_t bytes_per_line = image_w / 8;
        struct row {
            std::int16_t x, y, bit;
        };
        const row rows[] = {{7, 4, 0},   {8, 4, 1}, {15, 4, 1}, {16, 4, 1}, {23, 19, 1},
                            {24, 19, 0}, {8, 3, 0}, {8, 20, 0}, {-1, 4, 0}, {8, -1, 0}};
        for (const row& r : rows) EXPECT_EQ(mask_bit_at(r.x, r.y, mask, bytes_per_line), r.bit) << r.x << "," << r.y;
    });
}

}  // namespace
