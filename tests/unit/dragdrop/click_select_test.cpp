// The selection rules of a press, the rubber band and deselection, on
// desktop icons of the real screen tree through the window services.
#include "config/desktop_icons.h"
#include "dragdrop/selection.h"
#include "tests/unit/dragdrop/selection_fixture.h"

namespace {

using selection = std::set<std::int16_t>;

// Three desktop icons: A and B side by side, C below A.
class click_fixture : public selection_fixture {
protected:
    // Indices of the icons in the screen tree, 0 until place_icons has run; each test calls it
    // first.
    std::int16_t a = 0, b = 0, c = 0;
    void place_icons() {
        a = add_icon(100, 100);
        b = add_icon(200, 100);
        c = add_icon(100, 200);
    }
    // A point on the set square of an icon's mask, and one on its transparent corner.
    static std::int16_t solid_x(std::int16_t icon_x) { return std::int16_t(icon_x + image_x + 12); }
    // Calls the click rules directly, with no input event behind it, so the key state is whatever
    // the test passes.
    void click(std::int16_t x, std::int16_t y, std::int16_t keys) {
        click_select(0, screen_tree(), desktop_object, x, y, keys, desk_work_area());
    }
    // Reads the icon's place from the tree at each call and aims at a set pixel of its mask, since
    // a point merely inside the icon's rectangle can still count as background.
    void click_icon(std::int16_t icon, std::int16_t keys) {
        const tree_object& o = screen_tree()[icon];
        click(solid_x(o.x), std::int16_t(o.y + 10), keys);
    }
};

constexpr std::int16_t none = 0, left_shift = shift_keys::left_shift, right_shift = shift_keys::right_shift;

TEST_F(click_fixture, clicks_and_shift_clicks_follow_the_selection_rules) {
    run("", [&] {
        place_icons();
        enum target { icon_a, icon_b, icon_c, background, transparent_a };
        struct step {
            const char* what;
            target on;
            std::int16_t keys;
            selection after;
        };
        // The icons are numbered in the order place_icons made them.
        const std::int16_t A = first_item_object, B = A + 1, C = A + 2;
        // Each step starts from the selection the one before it left, so the order matters. With A
        // and B selected, the shift-click on A leaves B, and the plain click on C then replaces B.
        // Inserting a step changes what the later ones must expect.
        const step steps[] = {
            {"plain click selects A", icon_a, none, {A}},
            {"shift-click adds B", icon_b, left_shift, {A, B}},
            {"plain click on a group member keeps the group", icon_a, none, {A, B}},
            {"shift-click on a selected item removes only it", icon_a, right_shift, {B}},
            {"plain click on another item selects it alone", icon_c, none, {C}},
            {"shift-click on the background still clears all", background, left_shift, {}},
            {"shift-click from nothing", icon_a, left_shift, {A}},
            {"right shift adds too", icon_c, right_shift, {A, C}},
            {"a transparent pixel is background: everything goes", transparent_a, none, {}},
            {"plain click again", icon_b, none, {B}},
            {"plain click on the background", background, none, {}},
        };
        for (const step& s : steps) {
            SCOPED_TRACE(s.what);
            switch (s.on) {
                case icon_a:
                    click_icon(a, s.keys);
                    break;
                case icon_b:
                    click_icon(b, s.keys);
                    break;
                case icon_c:
                    click_icon(c, s.keys);
                    break;
                case background:
                    // A point clear of all three icons; the redraw test below uses it too.
                    click(400, 300, s.keys);
                    break;
                case transparent_a:
                    // One pixel in from the image's left edge and one row below the icon's top:
                    // inside the object but off its mask, so the click falls through to the
                    // desktop.
                    click(100 + image_x + 1, 101, s.keys);
                    break;
            }
            EXPECT_EQ(selected_children(desktop_object), s.after);
        }
    });
}

TEST_F(click_fixture, a_disabled_item_keeps_its_state_but_a_plain_click_on_it_deselects_the_others) {
    run("", [&] {
        place_icons();
        screen_tree()[b].state |= object_states::disabled;
        click_icon(a, none);
        click_icon(b, none);
        // Both halves of the rule show in the empty set: A was deselected and the disabled B was
        // not selected in its place.
        EXPECT_EQ(selected_children(desktop_object), selection{});
        click_icon(a, none);
        click_icon(b, left_shift);
        // With shift the click on B is no click on the background either: A stays selected.
        EXPECT_EQ(selected_children(desktop_object), selection{a});
        // The refusal sits in set_object_state itself, not just in the click rules: it returns 0
        // and leaves the state word as it was.
        EXPECT_EQ(
            set_object_state(0, screen_tree(), desktop_object, b, desk_work_area(), object_states::selected, 1, 1), 0);
        EXPECT_EQ(screen_tree()[b].state, object_states::disabled);
        // A disabled item that is selected stays selected through a clear.
        screen_tree()[b].state = object_states::disabled | object_states::selected;
        // The argument after the state bit is now 0, which asks for the bit to be cleared; the
        // disabled item refuses that as well.
        EXPECT_EQ(
            set_object_state(0, screen_tree(), desktop_object, b, desk_work_area(), object_states::selected, 0, 1), 0);
        EXPECT_TRUE(screen_tree()[b].state & object_states::selected);
    });
}

TEST_F(click_fixture, one_object_changes_through_the_services_without_their_drawing_and_a_group_in_one_redraw) {
    run("", [&] {
        place_icons();
        click_icon(a, none);
        // One object: its state through object change, then one redraw of it.
        EXPECT_EQ(count_of(ws_op::object_change), 1);
        // Exactly one draw shows that the object change did not draw as well; otherwise the icon
        // would be painted twice.
        EXPECT_EQ(count_of(ws_op::object_draw), 1);
        EXPECT_EQ(screen_tree()[a].state & object_states::selected, object_states::selected);

        click_icon(b, left_shift);
        click_icon(c, left_shift);
        // Forgets the calls of the clicks that built the group, so that the counts below belong to
        // the clearing click alone.
        ws_opcodes.clear();
        // Three objects cleared: written directly and drawn once, over their union.
        click(400, 300, none);
        EXPECT_EQ(selected_children(desktop_object), selection{});
        EXPECT_EQ(count_of(ws_op::object_change), 0);
        EXPECT_EQ(count_of(ws_op::object_draw), 1);

        // Nothing changes: nothing is drawn.
        ws_opcodes.clear();
        click(400, 300, none);
        EXPECT_EQ(count_of(ws_op::object_draw), 0);
        click_icon(a, none);
        ws_opcodes.clear();
        // A is already selected, so the second click must make no call at all, not even a change
        // to the same state.
        click_icon(a, none);
        EXPECT_EQ(count_of(ws_op::object_change), 0);
        EXPECT_EQ(count_of(ws_op::object_draw), 0);
    });
}

TEST_F(click_fixture, a_band_selects_what_it_touches_by_the_hit_rules) {
    run("", [&] {
        place_icons();
        const rect clip = desk_work_area();
        struct row {
            const char* what;
            // Given as x, y, width and height: {90, 90, 211, 51} covers columns 90 to 300 and rows
            // 90 to 140, the same area as the drag from (90, 90) to (300, 140) in the band test
            // below.
            rect band;
            selection after;
        };
        const std::int16_t A = first_item_object, B = A + 1, C = A + 2;
        // The two bands at B's image meet without overlapping: one ends at column 245, the other
        // starts at 246 and finds only transparent pixels. Touching is enough to select; an item
        // need not lie wholly inside.
        const row rows[] = {
            {"A and B wholly inside", {90, 90, 211, 51}, {A, B}},
            {"all three", {50, 50, 300, 300}, {A, B, C}},
            {"grazes B's transparent image corner only", {246, 90, 6, 12}, {}},
            {"crosses B's square", {226, 104, 20, 4}, {B}},
            {"touches C's label", {60, 230, 42, 10}, {C}},
            {"between the icons", {180, 140, 15, 50}, {}},
        };
        for (const row& r : rows) {
            SCOPED_TRACE(r.what);
            // Clears the whole desktop first, because setting the state over a band only adds to
            // what is selected. The -1 stands for no exception.
            set_children_state(0, screen_tree(), desktop_object, -1, metrics().desk_rect, clip, object_states::selected,
                               0, 1);
            set_children_state(0, screen_tree(), desktop_object, -1, r.band, clip, object_states::selected, 1, 1);
            EXPECT_EQ(selected_children(desktop_object), r.after);
        }
        // The exception is left alone.
        set_children_state(0, screen_tree(), desktop_object, -1, metrics().desk_rect, clip, object_states::selected, 1,
                           1);
        // Here b is the exception, so a clear over the whole desktop leaves it selected while the
        // others lose the bit.
        set_children_state(0, screen_tree(), desktop_object, b, metrics().desk_rect, clip, object_states::selected, 0,
                           1);
        EXPECT_EQ(selected_children(desktop_object), selection{b});
    });
}

TEST_F(click_fixture, deselect_all_clears_the_desktop_but_not_what_lies_outside_the_screen_below_the_menu_bar) {
    run("", [&] {
        place_icons();
        // At y = -100 the icon lies above the screen, outside the area deselect_all works on.
        std::int16_t off_screen = add_icon(100, -100);
        // The bits are written straight into the tree, since a click could not reach the icon off
        // the screen.
        for (std::int16_t n : {a, b, off_screen}) screen_tree()[n].state |= object_states::selected;
        deselect_all(0);
        EXPECT_EQ(selected_children(desktop_object), selection{off_screen});
    });
}

// The press sequence of the event loop: the press event, the click rules,
// then the rubber band while the button stays down.
TEST_F(click_fixture, a_press_on_the_background_stretches_a_band_that_starts_a_new_selection) {
    run("drag 90 90 300 140\nclick 500 400\n", [&] {
        place_icons();
        screen_tree()[c].state |= object_states::selected;
        ws_mouse press;
        ASSERT_EQ(ws_wait_button(1, 1, 1, press), 1);
        EXPECT_EQ(press.x, 90);
        // Must come before press_and_drag: this click on the background is what clears C, and the
        // band then adds A and B.
        click(press.x, press.y, press.shift);
        std::int16_t x = press.x, y = press.y, keys = press.shift, target = 0;
        EXPECT_EQ(press_and_drag(0, screen_tree(), desktop_object, x, y, keys, desk_work_area(), target), -1);
        EXPECT_EQ(selected_children(desktop_object), (selection{a, b}));
        // The release point comes back to the caller.
        EXPECT_EQ(x, 300);
        // The locals started as the press point (90, 90); press_and_drag wrote the release point
        // over them.
        EXPECT_EQ(y, 140);
        EXPECT_EQ(target, desktop_object);
    });
}

TEST_F(click_fixture, a_press_held_on_a_selected_icon_drags_it_to_the_nearest_grid_place_on_the_background) {
    run("move 232 110\npress\nmove 260 150\nrelease\n", [&] {
        place_icons();
        ws_mouse press;
        ASSERT_EQ(ws_wait_button(1, 1, 1, press), 1);
        // Selects B before the drag, so that press_and_drag finds a selected icon under the
        // pointer and moves it instead of stretching a band.
        click(press.x, press.y, press.shift);
        EXPECT_EQ(selected_children(desktop_object), selection{b});
        std::int16_t x = press.x, y = press.y, keys = press.shift, target = 0;
        EXPECT_EQ(press_and_drag(0, screen_tree(), desktop_object, x, y, keys, desk_work_area(), target), -1)
            << "icons moved on the desktop are no drop";
        EXPECT_EQ(target, desktop_object);
        EXPECT_EQ(selected_children(desktop_object), selection{b});
        // No rubber band was started.
        EXPECT_EQ(count_of(ws_op::stretch_box), 0);
        EXPECT_EQ(x, 260);
        EXPECT_EQ(y, 150);
        // The box moved with the pointer by (28, 40) from the icon's corner.
        std::int16_t grid_x = 0, grid_y = 0;
        snap_to_grid(228, 140, &grid_x, &grid_y);
        // Compared with what snap_to_grid gives for (228, 140), that is (200, 100) plus the
        // pointer's (28, 40), so the test holds no grid size of its own.
        EXPECT_EQ(screen_tree()[b].x, grid_x);
        EXPECT_EQ(screen_tree()[b].y, grid_y);
        EXPECT_EQ(screen_tree()[a].x, 100) << "an unselected icon stays";
    });
}

}  // namespace
