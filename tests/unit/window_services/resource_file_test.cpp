// KORVANE.RSC as built: the fourteen trees with the objects the shell
// addresses by number, every dialog fitting the smallest screen, the About
// picture, the free strings and the alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "host/machine/machine.h"
#include "host/window_services/object_layout.h"
#include "host/window_services/resource_alert_text.h"
#include "host/window_services/resource_files.h"
#include "host/window_services/resource_store.h"

namespace {

namespace ob = host::objects;

// Each test gets a new machine and store from this fixture and has to call load before using the
// helpers. These look the tree or string up in the store on each call and keep no address, so they
// follow a second load with another cell height.
class korvane_rsc : public ::testing::Test {
protected:
    host::machine m;
    host::resource_store store;

    // Cells are 8 pixels wide in both layouts; just the height differs. The function returns
    // nothing because ASSERT_EQ can stand only in a void function.
    void load(int cell_h) { ASSERT_EQ(store.load(m, host::built_resource_file(), {8, cell_h}), std::nullopt); }
    ob::tree_object object(int tree, int n) {
        return ob::read_object(m.memory, store.item(host::resource_tree, tree), n);
    }
    std::string string_item(int n) { return m.memory.read_string(store.item(host::resource_string, n), 256); }
    // Siblings link on to higher numbers; the last one links back to the parent.
    int parent_of(int tree, int n) {
        // A child has a higher number than its parent, and siblings rise in number, so the first
        // link that is not above n is the parent. If 3 links to 4 and 4 to 2, the walk from 3
        // passes 4 and stops at 2. The comparison stays with the starting n, not the last p; the
        // root gives its -1 at once.
        int p = object(tree, n).next;
        while (p > n) p = object(tree, p).next;
        return p;
    }
    ob::text_descriptor text(int tree, int n) {
        ob::text_descriptor d{};
        EXPECT_TRUE(ob::read_record(m.memory, object(tree, n).spec, d));
        return d;
    }
};

// What the shell expects of an object it addresses by number.
enum class role { exit, default_exit, radio, touch_exit, field, text, box, item, title, image };

struct fixed_object {
    int tree, object;
    role what;
};

// The compiler accepts objects only in unbroken number order, so inserting one in the source
// renumbers the later ones of that tree, and their rows here no longer fit. Objects without a row,
// such as 1 and 2 of the menu tree, are not held to a role by this table.
const fixed_object fixed_objects[] = {
    // menu bar: titles, one box per title, the items
    {0, 3, role::title},
    {0, 4, role::title},
    {0, 5, role::title},
    {0, 6, role::title},
    {0, 8, role::box},
    {0, 17, role::box},
    {0, 28, role::box},
    {0, 36, role::box},
    {0, 9, role::item},
    {0, 18, role::item},
    {0, 27, role::item},
    {0, 29, role::item},
    {0, 35, role::item},
    {0, 37, role::item},
    {0, 42, role::item},
    // file information
    {1, 2, role::field},
    {1, 3, role::text},
    {1, 4, role::text},
    {1, 5, role::text},
    {1, 8, role::radio},
    {1, 9, role::radio},
    {1, 10, role::default_exit},
    {1, 11, role::exit},
    // disk and folder information
    {2, 2, role::text},
    {2, 3, role::text},
    {2, 4, role::text},
    {2, 5, role::text},
    {2, 6, role::text},
    {2, 7, role::text},
    {2, 8, role::default_exit},
    {3, 2, role::text},
    {3, 3, role::text},
    {3, 4, role::text},
    {3, 5, role::text},
    {3, 6, role::text},
    {3, 7, role::text},
    {3, 8, role::default_exit},
    // About: the picture plays the tune, 11 closes
    {4, 1, role::image},
    {4, 11, role::default_exit},
    // trash information
    {5, 7, role::default_exit},
    // open with parameters
    {6, 2, role::field},
    {6, 3, role::field},
    {6, 4, role::default_exit},
    {6, 5, role::exit},
    // install icon
    {7, 2, role::field},
    {7, 3, role::field},
    {7, 6, role::radio},
    {7, 7, role::radio},
    {7, 8, role::default_exit},
    {7, 9, role::exit},
    {7, 10, role::exit},
    // install application
    {8, 2, role::text},
    {8, 4, role::field},
    {8, 11, role::field},
    {8, 14, role::touch_exit},
    {8, 15, role::touch_exit},
    {8, 16, role::touch_exit},
    {8, 18, role::box},
    {8, 19, role::radio},
    {8, 20, role::radio},
    {8, 22, role::text},
    {8, 23, role::box},
    {8, 26, role::box},
    {8, 27, role::touch_exit},
    {8, 28, role::touch_exit},
    {8, 29, role::touch_exit},
    {8, 30, role::touch_exit},
    {8, 31, role::default_exit},
    {8, 32, role::exit},
    {8, 33, role::exit},
    // copy, delete, name conflict
    {9, 2, role::text},
    {9, 3, role::text},
    {9, 4, role::default_exit},
    {9, 5, role::exit},
    {10, 2, role::text},
    {10, 3, role::text},
    {10, 4, role::default_exit},
    {10, 5, role::exit},
    {11, 2, role::text},
    {11, 3, role::field},
    {11, 4, role::default_exit},
    {11, 5, role::exit},
    // new folder
    {12, 2, role::field},
    {12, 3, role::default_exit},
    {12, 4, role::exit},
    // preferences
    {13, 4, role::radio},
    {13, 5, role::radio},
    {13, 8, role::radio},
    {13, 9, role::radio},
    {13, 12, role::radio},
    {13, 16, role::radio},
    {13, 19, role::radio},
    {13, 20, role::radio},
    {13, 21, role::default_exit},
    {13, 22, role::exit},
};

TEST_F(korvane_rsc, every_tree_has_the_objects_the_shell_addresses) {
    load(16);
    // Tree 14 counts here, although no row of the table names it and the dialog size loop ends at
    // 13.
    ASSERT_EQ(store.tree_count(), 15);
    for (const fixed_object& f : fixed_objects) {
        SCOPED_TRACE("tree " + std::to_string(f.tree) + " object " + std::to_string(f.object));
        // Fatal, because with a number past the end of the tree object() would take whatever lies
        // behind it for an object.
        ASSERT_LT(f.object, store.objects_in_tree(f.tree));
        const ob::tree_object o = object(f.tree, f.object);
        switch (f.what) {
            // A default button goes through both sets of checks: the default flag here, then, by
            // falling through, what a plain exit button needs.
            case role::default_exit:
                EXPECT_TRUE(o.flags & ob::flag_default);
                [[fallthrough]];
            case role::exit:
                EXPECT_EQ(o.type, ob::type_button);
                EXPECT_TRUE(o.flags & ob::flag_exit);
                EXPECT_TRUE(o.flags & ob::flag_selectable);
                break;
            // The type is left open for radio and touch_exit objects: the flags alone are checked,
            // so a box can serve as well as a button.
            case role::radio:
                EXPECT_TRUE(o.flags & ob::flag_radio);
                EXPECT_TRUE(o.flags & ob::flag_selectable);
                break;
            case role::touch_exit:
                EXPECT_TRUE(o.flags & ob::flag_touch_exit);
                break;
            case role::field:
                EXPECT_EQ(o.type, ob::type_edit_text);
                EXPECT_TRUE(o.flags & ob::flag_editable);
                break;
            case role::text:
                EXPECT_EQ(o.type, ob::type_text);
                break;
            case role::box:
                EXPECT_EQ(o.type, ob::type_box);
                break;
            case role::item:
                EXPECT_EQ(o.type, ob::type_string);
                break;
            case role::title:
                EXPECT_EQ(o.type, ob::type_title);
                break;
            case role::image:
                EXPECT_EQ(o.type, ob::type_image);
                EXPECT_TRUE(o.flags & ob::flag_touch_exit);
                EXPECT_EQ(o.spec, store.item(host::resource_image, 0));
                break;
        }
    }
    // The radio pairs the shell reads as pairs share a parent, so a click on
    // one clears the other.
    const int pairs[][3] = {{1, 8, 9}, {7, 6, 7}, {8, 19, 20}, {13, 4, 5}, {13, 8, 9}, {13, 19, 20}, {13, 12, 16}};
    for (auto [tree, a, b] : pairs)
        EXPECT_EQ(parent_of(tree, a), parent_of(tree, b)) << "tree " << tree << ": " << a << " and " << b;
    // The menu items between the titles' ranges are the separators the shell
    // keeps disabled; the install application strip's track holds its slider.
    for (int item : {20, 24, 31, 39}) EXPECT_TRUE(object(0, item).state & ob::state_disabled) << item;
    // 30 lies inside 29, so the walk from 29 never meets it: next leads to a sibling or back to
    // 26.
    EXPECT_EQ(object(8, 29).first_child, 30);
    for (int n : {27, 28, 29}) EXPECT_EQ(parent_of(8, n), 26) << n;
}

// The height limit is 200 - 11 - 4 = 185 pixels on the low cells, which is 23 rows of 8 with one
// pixel over, and 400 - 11 - 4 = 385 on the tall ones, where 24 rows of 16 fit. The width limit of
// 632 leaves room for the widest dialog the compiler takes, 78 cells or 624 pixels.
TEST_F(korvane_rsc, every_dialog_fits_a_640_by_200_screen_below_the_menu_bar) {
    constexpr int menu_bar = 11;  // the box height of an 8-pixel font
    for (int cell_h : {8, 16}) {
        load(cell_h);
        const int screen_h = cell_h == 8 ? 200 : 400;
        for (int t = 1; t < 14; ++t) {
            const ob::tree_object root = object(t, 0);
            EXPECT_LE(root.w, 640 - 8) << t;
            EXPECT_LE(root.h, screen_h - menu_bar - 4) << t << " on " << cell_h << "-pixel cells";
            // Positions count from the parent's corner, so a negative one would stick out at the
            // left or top. A size written as cells minus pixels can hold on one cell height and
            // vanish on the other: 1-8p is 8 pixels on 16-pixel cells and 0 on 8-pixel ones.
            for (int n = 1; n < store.objects_in_tree(t); ++n) {
                const ob::tree_object o = object(t, n);
                EXPECT_GE(o.x, 0);
                EXPECT_GE(o.y, 0);
                EXPECT_GT(o.w, 0) << t << "." << n;
                EXPECT_GT(o.h, 0) << t << "." << n;
            }
        }
        // Copy, delete and name conflict have one size: the area released
        // after the conflict dialog covers the other two.
        for (int t : {9, 10}) {
            EXPECT_EQ(object(t, 0).w, object(11, 0).w);
            EXPECT_EQ(object(t, 0).h, object(11, 0).h);
        }
    }
}

TEST_F(korvane_rsc, fields_have_room_for_what_the_shell_puts_in_them) {
    load(16);
    struct room {
        int tree, object, places;  // '_' places of the template at least
    };
    // Names in the 11-character field form, a drive letter, counts and sizes.
    const room rooms[] = {{1, 2, 11}, {3, 2, 11}, {6, 2, 11}, {11, 2, 11}, {11, 3, 11}, {12, 2, 11}, {8, 2, 11},
                          {7, 2, 1},  {7, 3, 11}, {1, 3, 9},  {1, 4, 6},   {1, 5, 6},   {2, 2, 1},   {2, 3, 11},
                          {2, 4, 5},  {2, 5, 5},  {2, 6, 9},  {2, 7, 9},   {3, 5, 5},   {3, 6, 5},   {3, 7, 9},
                          {9, 2, 3},  {9, 3, 3},  {10, 2, 3}, {10, 3, 3},  {8, 4, 3},   {6, 3, 40}};
    // The rows cover plain text objects, such as object 3 of tree 1, as well as editable fields:
    // both need a template with enough places.
    for (const room& r : rooms) {
        SCOPED_TRACE("tree " + std::to_string(r.tree) + " object " + std::to_string(r.object));
        const ob::text_descriptor d = text(r.tree, r.object);
        ASSERT_NE(d.template_text, 0u);
        const std::string t = m.memory.read_string(d.template_text, 256);
        EXPECT_GE(int(std::count(t.begin(), t.end(), '_')), r.places) << t;
        // The minimum for the text buffer does not depend on the template: a one-place drive
        // letter field needs the same 64 as the 40-place field of tree 6.
        EXPECT_GE(d.text_length, 64);
    }
    // The drive letter field takes letters only.
    EXPECT_EQ(m.memory.read_string(text(7, 2).validation, 8), "A");
}

TEST_F(korvane_rsc, the_about_picture_and_the_free_strings) {
    load(8);
    ob::image_descriptor pic{};
    ASSERT_TRUE(ob::read_record(m.memory, store.item(host::resource_image, 0), pic));
    // 8 bytes a line are 64 pixels, which over 32 lines makes 2048. The 200 black ones asked for
    // below are about a tenth of that, enough to tell a drawn picture from a blank one.
    EXPECT_EQ(pic.bytes_per_line, 8);
    EXPECT_EQ(pic.height, 32);
    int black = 0;
    for (int i = 0; i < pic.bytes_per_line * pic.height; ++i)
        black += __builtin_popcount(m.memory.read8(pic.data + std::uint32_t(i)));
    EXPECT_GT(black, 200);

    ASSERT_GE(store.string_count(), 32);
    const std::string info = string_item(0);
    ASSERT_NE(info.find("%L"), std::string::npos);
    EXPECT_LT(info.find("%L"), info.find("%W"));  // the window info line takes the total first
    // Where the wording is free the test asks just for some text; the file names below must match
    // letter for letter.
    EXPECT_FALSE(string_item(2).empty());
    EXPECT_FALSE(string_item(3).empty());
    EXPECT_EQ(string_item(4), "FORMAT.COM");
    EXPECT_EQ(string_item(6), "KORVHI.ICN");
    EXPECT_EQ(string_item(7), "KORVANE.INF");
    EXPECT_EQ(string_item(8), "KORVLO.ICN");
    EXPECT_FALSE(string_item(9).empty());
    EXPECT_NE(string_item(10).find("*.BAT"), std::string::npos);
    // Built-in registry lines: '#', a type letter, two hex icon numbers.
    for (int n = 11; n <= 16; ++n) {
        const std::string line = string_item(n);
        SCOPED_TRACE(line);
        // The shortest line that can pass has 1 + 1 + 4 + 2 = 8 characters: '#', the letter, four
        // hex digits and two '@'. The check is fatal because the ones below index the line up to
        // place 5.
        ASSERT_GE(line.size(), 8u);
        EXPECT_EQ(line[0], '#');
        EXPECT_NE(std::string("DFfGPp").find(line[1]), std::string::npos);
        for (int i = 2; i < 6; ++i) EXPECT_TRUE(std::isdigit(line[i]) || (line[i] >= 'A' && line[i] <= 'F'));
        EXPECT_EQ(std::count(line.begin(), line.end(), '@'), 2);
    }
}

TEST_F(korvane_rsc, alerts_17_to_31_parse_with_the_buttons_their_callers_read) {
    load(16);
    struct alert_case {
        int index;
        std::size_t buttons;
        bool takes_text;  // one %S: the drive letter
    };
    // Indices are those of the string table, which alerts share with the free strings. 38 lies
    // outside the run from 17 to 31 but is held to the same rules.
    const alert_case alerts[] = {{17, 1, false}, {18, 1, false}, {19, 1, false}, {20, 2, true},
                                 {21, 1, false}, {22, 1, false}, {23, 2, true},  {24, 1, false},
                                 {25, 1, false}, {26, 1, false}, {27, 2, false}, {28, 1, false},
                                 {29, 1, false}, {30, 2, false}, {31, 1, false}, {38, 1, false}};
    for (const alert_case& a : alerts) {
        const std::string s = string_item(a.index);
        SCOPED_TRACE(std::to_string(a.index) + ": " + s);
        std::string why;
        const auto parsed = host::parse_alert_text(s, &why);
        ASSERT_TRUE(parsed) << why;
        EXPECT_EQ(parsed->buttons.size(), a.buttons);
        EXPECT_GE(parsed->lines.size(), 1u);
        // Compares two truth values, so it fails both when 20 or 23 lacks its %S and when another
        // alert has one.
        EXPECT_EQ(s.find("%S") != std::string::npos, a.takes_text);
        EXPECT_EQ(s.find("%W"), std::string::npos);
    }
}

}  // namespace
