// The window services in a real run of the host, through the test program
// of tests/testapp: it opens a menu bar, three overlapping windows and a
// desktop tree, and writes a console line for every message, key and
// button it receives (see testapp.h). Scripts work its frames, menus,
// dialog and alerts; the console and the dumps say what reached it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sessions/session_runner.h"

namespace {

using sessions::box;
using sessions::outcome;
using sessions::session;

// Right and bottom lie just outside the rectangle: one at 10,10 of size 5 by 5 contains 14,14 but
// not 15,15. A default rect is empty and contains no point. The defaulted comparison is what lets
// EXPECT_EQ compare rectangles.
struct rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const rect&) const = default;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < bottom(); }
};

rect rect_of(const nlohmann::json& j) { return {j[0], j[1], j[2], j[3]}; }

// The same "x y" form serves in script commands and in the expected console lines.
std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The console, one line each, without the carriage returns.
std::vector<std::string> console_lines(const nlohmann::json& dump) {
    std::vector<std::string> lines;
    // A dump without a "console" entry counts as an empty console and gives no lines.
    std::istringstream in(dump.value("console", std::string()));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Lines that begin with `prefix`.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    // rfind() with position 0 tests just the start of the line. A number at the end of a prefix
    // needs a space after it, or "visible 1" would also match a window 10.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

// The rectangles of "redraw H X Y W H" lines for window h, after the line `after`.
std::vector<rect> redraws_of(const std::vector<std::string>& lines, int h, const std::string& after) {
    std::vector<rect> out;
    // The lines before `after` hold the redraws from the opening of the windows, which must not be
    // counted. If `after` is missing the result is empty, and a comparison with a non-empty area
    // then fails.
    auto from = std::find(lines.begin(), lines.end(), after);
    for (auto it = from; it != lines.end(); ++it) {
        std::istringstream in(*it);
        std::string word;
        int handle;
        rect r;
        // A line counts only if a word and five numbers can be read from it. "topped 1" fails at
        // the third field, so the marker line itself drops out.
        if (in >> word >> handle >> r.x >> r.y >> r.w >> r.h && word == "redraw" && handle == h) out.push_back(r);
    }
    return out;
}

// Pixel-exact comparison of a set of rectangles with what they should cover:
// every pixel of `expected` once, nothing else.
void expect_exact_cover(const std::vector<rect>& got, const std::vector<rect>& expected, const std::string& what) {
    // The areas are compared first, then the pixels. Equal areas are not enough, since a part
    // covered twice could make up for a gap of the same size. The sum over `expected` assumes that
    // its rectangles do not overlap, so callers have to pass disjoint ones.
    long long area_got = 0;
    for (const rect& r : got) area_got += (long long)r.w * r.h;
    long long area_expected = 0;
    // Starts as an inverted box that the first rectangle replaces. If both lists are empty it
    // stays inverted, the loops do not run and the check passes with both areas 0.
    int x1 = 9999, y1 = 9999, x2 = 0, y2 = 0;
    for (const rect& r : expected) {
        area_expected += (long long)r.w * r.h;
        x1 = std::min(x1, r.x), y1 = std::min(y1, r.y), x2 = std::max(x2, r.right()), y2 = std::max(y2, r.bottom());
    }
    // The received rectangles widen the box too, so a redraw outside the expected area is examined
    // as well.
    for (const rect& r : got)
        x1 = std::min(x1, r.x), y1 = std::min(y1, r.y), x2 = std::max(x2, r.right()), y2 = std::max(y2, r.bottom());
    EXPECT_EQ(area_got, area_expected) << what;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            // Counts rectangles rather than noting a hit, so a pixel drawn twice gives 2 and fails
            // just like a missing one.
            int in_got = 0;
            for (const rect& r : got) in_got += r.contains(x, y);
            bool in_expected =
                std::any_of(expected.begin(), expected.end(), [&](const rect& r) { return r.contains(x, y); });
            if (in_got != (in_expected ? 1 : 0)) {
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " covered " << in_got << " times";
                // One wrong pixel is enough; going on could report thousands.
                return;
            }
        }
}

// The parts of `a` outside `b`.
std::vector<rect> minus(const rect& a, const rect& b) {
    // The overlap of the two rectangles. The strips of `a` around it are the result, four at most.
    int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y), x2 = std::min(a.right(), b.right()),
        y2 = std::min(a.bottom(), b.bottom());
    // Nothing in common, so `a` comes back whole. An empty `b` such as rect{} also ends here,
    // which the topping test uses to subtract nothing.
    if (x2 <= x1 || y2 <= y1) return {a};
    std::vector<rect> out;
    // The top and bottom strips take the full width, the left and right ones only the height of
    // the overlap, so the pieces do not overlap. Taking 30,20 40x50 from 0,0 100x100 leaves strips
    // of 2000, 1500, 1500 and 3000 pixels, together 10000 - 2000. If `b` covers `a` no strip is
    // left.
    if (y1 > a.y) out.push_back({a.x, a.y, a.w, y1 - a.y});
    if (x1 > a.x) out.push_back({a.x, y1, x1 - a.x, y2 - y1});
    if (x2 < a.right()) out.push_back({x2, y1, a.right() - x2, y2 - y1});
    if (y2 < a.bottom()) out.push_back({a.x, y2, a.w, a.bottom() - y2});
    return out;
}
// Disjoint input gives disjoint output, so this can be applied for one window after another.
std::vector<rect> minus(const std::vector<rect>& from, const rect& b) {
    std::vector<rect> out;
    for (const rect& a : from)
        for (const rect& r : minus(a, b)) out.push_back(r);
    return out;
}
std::vector<rect> intersect(const std::vector<rect>& from, const rect& b) {
    std::vector<rect> out;
    for (const rect& a : from) {
        int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y), x2 = std::min(a.right(), b.right()),
            y2 = std::min(a.bottom(), b.bottom());
        // Rectangles that merely touch have no common pixel and add nothing.
        if (x2 > x1 && y2 > y1) out.push_back({x1, y1, x2 - x1, y2 - y1});
    }
    return out;
}

// The test program's screen as it starts: windows bottom first, the menu.
struct layout {
    // At the start position n belongs to the window with handle n + 1, and the tests use the two
    // interchangeably. After a window has been topped this no longer holds.
    std::vector<rect> outline, work;  // by stacking position, bottom first
    nlohmann::json menu;
    int bar_h = 0;

    // The middle of menu object n.
    std::string menu_point(int n) const {
        // Titles and items share one numbering, so a single search through both lists finds
        // either.
        for (const char* list : {"titles", "items"})
            for (const auto& o : menu[list])
                if (o["object"] == n) {
                    rect r = rect_of(o["rect"]);
                    return point(r.x + r.w / 2, r.y + r.h / 2);
                }
        // The failure is recorded, and a valid point is still returned so that the script stays
        // well formed.
        ADD_FAILURE() << "no menu object " << n;
        return "0 0";
    }
    // Choosing menu item `item` under title `title`.
    std::string choose(int title, int item) const {
        // Moving onto the title is enough to drop the menu, so the one click goes to the item.
        return "move " + menu_point(title) + "\nclick " + menu_point(item) + "\n";
    }
};

class window_services_session : public ::testing::Test {
protected:
    outcome run(const std::string& script) {
        // A fresh session for each script, so the program starts with the same three windows and
        // nothing is left over from an earlier run. This is why positions from start() hold in the
        // next run.
        session s(sessions::testapp_path());
        outcome out = s.run(script);
        EXPECT_EQ(out.exit_code, 0) << out.summary();
        return out;
    }

    layout start() {
        outcome out = run("dump start.json\n");
        const nlohmann::json& d = out.dump("start.json");
        layout l;
        for (const auto& w : d["windows"]) {
            l.outline.push_back(rect_of(w["outline"]));
            l.work.push_back(rect_of(w["work"]));
        }
        // A copy, because the outcome that owns the dump ends with this function while the layout
        // lives on.
        l.menu = d["menu"];
        if (!d["menu"]["titles"].empty()) l.bar_h = d["menu"]["titles"][0]["rect"][3];
        // An EXPECT does not stop the test, and start() returns a value, so tests that index the
        // windows assert the count again themselves.
        EXPECT_EQ(l.outline.size(), 3u) << out.summary();
        return l;
    }
};

// Object numbers of the test program's trees (tests/testapp/testapp_trees.h).
constexpr int file_title = 4, dialog_item = 10, alert_item = 11, error_item = 12, disabled_item = 13, quit_item = 15;
constexpr int name_field = 2, blue = 7, ok_button = 9, cancel_button = 10;

TEST_F(window_services_session, dragging_a_title_bar_sends_message_28_with_the_new_outline) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    rect top = l.outline[2];
    // The middle of the title bar, 8 pixels down, which stays clear of the boxes at its ends.
    int x = top.x + top.w / 2, y = top.y + 8;
    outcome out = run("drag " + point(x, y) + " " + point(x - 40, y - 30) + "\ndump moved.json\n");
    std::vector<std::string> lines = console_lines(out.dump("moved.json"));
    std::string moved = "moved 3 " + point(top.x - 40, top.y - 30) + " " + point(top.w, top.h);
    // Comparing the whole list also shows that the drag sent a single message, not one for each
    // step of the pointer.
    EXPECT_EQ(lines_starting(lines, "moved"), std::vector<std::string>{moved});
    EXPECT_EQ(rect_of(out.dump("moved.json")["windows"][2]["outline"]), (rect{top.x - 40, top.y - 30, top.w, top.h}));
}

TEST_F(window_services_session, visible_rectangles_of_overlapping_windows_are_exactly_their_uncovered_work) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    outcome out = run("key v\ndump visible.json\n");
    std::vector<std::string> lines = console_lines(out.dump("visible.json"));
    for (int h = 1; h <= 3; ++h) {
        std::vector<rect> got;
        for (const std::string& line : lines_starting(lines, "visible " + std::to_string(h) + " ")) {
            // "visible " is eight characters long, which leaves the handle and the four numbers.
            std::istringstream in(line.substr(8));
            int handle;
            rect r;
            in >> handle >> r.x >> r.y >> r.w >> r.h;
            got.push_back(r);
        }
        std::vector<rect> expected{l.work[std::size_t(h - 1)]};
        // Windows above hide with their whole outline, frame included, not just with their work
        // area. For handle 1 this takes away outlines 1 and 2; for handle 3 nothing, so its work
        // area must be visible whole.
        for (int above = h; above < 3; ++above) expected = minus(expected, l.outline[std::size_t(above)]);
        expect_exact_cover(got, expected, "window " + std::to_string(h));
    }
}

TEST_F(window_services_session, a_press_on_a_lower_window_tops_it_and_redraws_exactly_what_was_covered) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    // The bottom window's title bar, left of the middle one.
    rect bottom = l.outline[0];
    // The point is 30 pixels in from the left, on the part of the bar that the middle window
    // leaves uncovered, and past the close box.
    outcome out = run("click " + point(bottom.x + 30, bottom.y + 8) + "\ndump topped.json\n");
    const nlohmann::json& d = out.dump("topped.json");
    std::vector<std::string> lines = console_lines(d);
    ASSERT_EQ(lines_starting(lines, "topped"), std::vector<std::string>{"topped 1"});
    // The dump lists windows bottom first, so the topped one has to be last.
    EXPECT_EQ(d["windows"].back()["handle"], 1);
    EXPECT_EQ(d["windows"].back()["top"], true);
    // What the two others hid of its work area, and nothing more.
    std::vector<rect> hidden;
    // Where both upper windows cover the same spot it must count once. Outline 1 is taken as it
    // is, and from the part under outline 2 whatever outline 1 already covers is removed.
    for (int upper : {1, 2})
        for (const rect& r :
             intersect(minus(intersect({l.work[0]}, l.outline[upper]), upper == 2 ? l.outline[1] : rect{}), l.work[0]))
            hidden.push_back(r);
    expect_exact_cover(redraws_of(lines, 1, "topped 1"), hidden, "redraws after topping");
    // Two lines for the other windows together, one for each from the opening: topping window 1
    // uncovers nothing of theirs and must not make them redraw.
    EXPECT_TRUE(lines_starting(lines, "redraw 2").size() + lines_starting(lines, "redraw 3").size() == 2u)
        << "only the opening redraws of the other two";
}

TEST_F(window_services_session, closing_the_top_window_redraws_exactly_what_it_uncovered) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    rect top = l.outline[2];
    // Six pixels in from the corner of the outline is inside the close box.
    outcome out = run("click " + point(top.x + 6, top.y + 6) + "\ndump closed.json\nsnap closed.png\n");
    const nlohmann::json& d = out.dump("closed.json");
    std::vector<std::string> lines = console_lines(d);
    ASSERT_EQ(lines_starting(lines, "closed"), std::vector<std::string>{"closed 3"});
    EXPECT_EQ(d["windows"].size(), 2u);
    // Window 2 gets what 3 covered of it; window 1 what 3 covered and 2 does not.
    expect_exact_cover(redraws_of(lines, 2, "closed 3"), intersect({l.work[1]}, top), "window 2");
    // Window 2 lies above window 1, so what its outline covers stays hidden even though the top
    // window is gone.
    expect_exact_cover(redraws_of(lines, 1, "closed 3"), minus(intersect({l.work[0]}, top), l.outline[1]), "window 1");
    // The desktop shows again where nothing else lies: its pattern, not white.
    const sessions::frame_probe& f = out.frame("closed.png");
    // A 20-pixel square just inside the closed window's bottom right corner, a place the other two
    // windows are taken not to reach.
    box uncovered{top.right() - 30, top.bottom() - 30, 20, 20};
    // Other colours and white must both be present. Pixels left over from a plain white work area
    // would fail here.
    EXPECT_GT(f.count_other(uncovered, sessions::white), 0);
    EXPECT_GT(f.count(uncovered, sessions::white), 0);
}

TEST_F(window_services_session, frame_parts_send_their_messages) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    rect top = l.outline[2], work = l.work[2];
    // The middle of the scroll column, 9 pixels right of the work area.
    int column = work.right() + 9;
    std::string script = "click " + point(column, work.y + 9) +
                         "\n"  // up arrow: line up
                         "click " +
                         point(column, work.bottom() - 30) +
                         "\n"  // track below the thumb: page down
                         "click " +
                         point(work.x + 9, work.bottom() + 9) +
                         "\n"  // left arrow: column left
                         "click " +
                         point(top.right() - 9, top.y + 9) +
                         "\n"  // full box
                         "dump parts.json\n";
    outcome out = run(script);
    std::vector<std::string> lines = console_lines(out.dump("parts.json"));
    // The codes come in the order of the clicks: 2 for a line up, 1 for a page down, 6 for a
    // column to the left.
    EXPECT_EQ(lines_starting(lines, "arrowed"),
              (std::vector<std::string>{"arrowed 3 2", "arrowed 3 1", "arrowed 3 6"}));
    EXPECT_EQ(lines_starting(lines, "full"), std::vector<std::string>{"full 3"});
    EXPECT_EQ(out.dump("parts.json")["windows"][2]["vertical"]["position"], 250);
}

TEST_F(window_services_session, dragging_a_thumb_sends_its_position_on_the_0_to_1000_scale) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    rect work = l.work[2];
    // The vertical thumb starts at the top of its track, under the up arrow.
    int x = work.right() + 9, y = work.y + 19 + 6;
    // Both drags go far past the ends of the track, so the thumb has to stop at 1000 and at 0. The
    // second one presses near the bottom, where the first left the thumb, so the order of the two
    // matters.
    outcome out = run("drag " + point(x, y) + " " + point(x, y + 2000) + "\ndrag " + point(x, work.bottom() - 30) +
                      " " + point(x, 0) + "\ndump slid.json\n");
    std::vector<std::string> lines = lines_starting(console_lines(out.dump("slid.json")), "slid");
    EXPECT_EQ(lines, (std::vector<std::string>{"slid 3 1000 vertical", "slid 3 0 vertical"}));
}

TEST_F(window_services_session, the_size_box_sends_the_new_size_after_the_outline_drag) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    rect top = l.outline[2];
    // The size box sits in the bottom right corner of the outline, and its middle is 9 pixels in
    // from both edges.
    int x = top.right() - 9, y = top.bottom() - 9;
    outcome out = run("drag " + point(x, y) + " " + point(x - 60, y - 50) + "\ndump sized.json\n");
    std::vector<std::string> lines = console_lines(out.dump("sized.json"));
    // The corner at the top left must not move: just width and height shrink, by the 60 and 50
    // pixels of the drag.
    EXPECT_EQ(lines_starting(lines, "sized"),
              std::vector<std::string>{"sized 3 " + point(top.x, top.y) + " " + point(top.w - 60, top.h - 50)});
}

TEST_F(window_services_session, fields_take_typing_backspace_and_tab_and_the_radio_group_keeps_one) {
    layout l = start();
    // The dialog's objects as the dump shows them while it waits.
    outcome probe = run(l.choose(file_title, dialog_item) + "dump dialog.json\nkey Enter\n");
    const nlohmann::json& dialog = probe.dump("dialog.json")["dialog"];
    ASSERT_TRUE(dialog.is_object()) << probe.summary();
    EXPECT_EQ(dialog["kind"], "dialog");
    // The object's number is its index in the dump's list. The positions come from the probe run
    // and hold in the next one because the dialog opens at the same place.
    auto centre = [&](int n) {
        rect r = rect_of(dialog["objects"][n]["rect"]);
        return point(r.x + r.w / 2, r.y + r.h / 2);
    };
    // "abc" less one character leaves "ab". The number field takes the digits of "12x3" and drops
    // the x, which gives 123. The second visit to the dialog shows whether it keeps what was
    // entered.
    outcome out = run(
        l.choose(file_title, dialog_item) + "type abc\nkey Backspace\nkey Tab\ntype 12x3\nclick " + centre(blue) +
        "\n"
        "dump typed.json\nkey Enter\n" +
        l.choose(file_title, dialog_item) + "key Tab\ntype 9\nclick " + centre(cancel_button) + "\ndump after.json\n");
    const nlohmann::json& typed = out.dump("typed.json")["dialog"]["objects"];
    // Typed in small letters, shown in capitals.
    EXPECT_EQ(typed[name_field]["text"], "AB");
    // Bit 0 of the state marks a selected object. Choosing blue must leave it clear on object 5,
    // another button of the group.
    EXPECT_EQ(typed[blue]["state"].get<int>() & 1, 1);
    EXPECT_EQ(typed[5]["state"].get<int>() & 1, 0);
    std::vector<std::string> dialogs = lines_starting(console_lines(out.dump("after.json")), "dialog");
    // Enter ends the first dialog with the OK button, number 9. In the second the fields still
    // hold their values, so a 9 typed after Tab is added to 123 and gives 1239, and it is reported
    // even though Cancel ended the dialog.
    EXPECT_EQ(dialogs,
              (std::vector<std::string>{"dialog " + std::to_string(ok_button) + " 0 name=AB number=123 radio=7",
                                        "dialog " + std::to_string(cancel_button) + " 0 name=AB number=1239 radio=7"}));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
}

TEST_F(window_services_session, an_alert_answers_enter_with_its_default_button) {
    layout l = start();
    outcome out = run(l.choose(file_title, alert_item) + "dump alert.json\nkey Enter\n" +
                      l.choose(file_title, error_item) + "key Enter\ndump after.json\n");
    const nlohmann::json& alert = out.dump("alert.json")["dialog"];
    ASSERT_TRUE(alert.is_object());
    EXPECT_EQ(alert["kind"], "alert");
    // An alert is told apart from the program's own dialogs by its kind and by having no tree
    // number.
    EXPECT_TRUE(alert["tree"].is_null());
    std::vector<std::string> lines = console_lines(out.dump("after.json"));
    // The two boxes have different defaults, button 2 and button 1, so an Enter that simply
    // answered with the first button would be noticed.
    EXPECT_EQ(lines_starting(lines, "alert"), std::vector<std::string>{"alert 2"});
    EXPECT_EQ(lines_starting(lines, "error"), std::vector<std::string>{"error 1"});
}

TEST_F(window_services_session, a_disabled_menu_item_sends_nothing_and_the_title_goes_back_to_normal) {
    layout l = start();
    // The working item is chosen afterwards in the same run, which shows that the disabled one did
    // not leave the menu stuck.
    outcome out = run(l.choose(file_title, disabled_item) + "key x\n" + l.choose(file_title, dialog_item) +
                      "key Enter\ndump after.json\n");
    std::vector<std::string> lines = console_lines(out.dump("after.json"));
    // One line in all, for title 4 and item 10. The disabled item, number 13, must not appear.
    EXPECT_EQ(lines_starting(lines, "menu"), std::vector<std::string>{"menu 4 10"});
    EXPECT_TRUE(out.dump("after.json")["menu"]["open"].is_null());
}

TEST_F(window_services_session, a_double_click_counts_as_two_at_every_speed) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    // A point of the desktop that no window covers.
    std::string desk = point(l.outline[2].right() + 40, l.bar_h + 40);
    // For each speed a key sets it, then come one double click and two single clicks on the same
    // spot.
    std::string script;
    for (int speed = 0; speed <= 4; ++speed)
        script += "key " + std::to_string(speed) + "\nclick " + desk + " 2\nclick " + desk + "\nclick " + desk + "\n";
    outcome out = run(script + "dump clicks.json\n");
    std::vector<std::string> lines = console_lines(out.dump("clicks.json"));
    std::vector<std::string> expected;
    // The two single clicks must arrive as two messages with count 1. If they were merged, or the
    // double click were split, the list of 15 lines would no longer match.
    for (int speed = 0; speed <= 4; ++speed)
        for (const char* clicks : {"button 2 ", "button 1 ", "button 1 "}) expected.push_back(clicks + desk);
    EXPECT_EQ(lines_starting(lines, "button"), expected);
    EXPECT_EQ(lines_starting(lines, "speed"),
              (std::vector<std::string>{"speed 0", "speed 1", "speed 2", "speed 3", "speed 4"}));
}

TEST_F(window_services_session, a_rubber_band_follows_a_drag_on_the_desktop_and_leaves_no_trace) {
    layout l = start();
    ASSERT_EQ(l.outline.size(), 3u);
    int x = l.outline[2].right() + 20, y = l.bar_h + 200;
    outcome out = run("snap before.png\ndrag " + point(x, y) + " " + point(x + 40, y + 30) +
                      "\nsnap after.png\ndump band.json\n");
    std::vector<std::string> lines = console_lines(out.dump("band.json"));
    // The size counts the pixels at both ends, so a drag of 40 by 30 gives 41 by 31.
    EXPECT_EQ(lines_starting(lines, "band"), std::vector<std::string>{"band 41 31"});
    // An empty text means the two pictures agree everywhere, so the band's outline was taken away
    // completely.
    EXPECT_EQ(out.frame("before.png").differences(out.frame("after.png")), "");
}

TEST_F(window_services_session, the_program_drawn_desktop_object_is_called_back_with_its_block) {
    layout l = start();
    outcome first = run("dump tree.json\n");
    const nlohmann::json& tree = first.dump("tree.json")["tree"];
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[2]["type"], 24);
    rect drawn = rect_of(tree[2]["rect"]);
    // Ten pixels right and five down from the object's corner, a point inside it.
    outcome out = run("click " + point(drawn.x + 10, drawn.y + 5) + "\ndump selected.json\n");
    std::vector<std::string> calls = lines_starting(console_lines(out.dump("selected.json")), "callback");
    std::string where = " " + point(drawn.x, drawn.y) + " " + point(drawn.w, drawn.h);
    // At least two calls are needed, the first drawing and the one for the click, before front()
    // and back() can be compared as different calls.
    ASSERT_GE(calls.size(), 2u);
    // The object's number is followed by its old and new state, then its rectangle. At the first
    // drawing both states are 0; after the click they are 0 and 1.
    EXPECT_EQ(calls.front(), "callback 2 0 0" + where);
    EXPECT_EQ(calls.back(), "callback 2 0 1" + where);  // only the selection changed
    EXPECT_EQ(out.dump("selected.json")["tree"][2]["state"], 1);
}

TEST_F(window_services_session, closing_the_host_window_chooses_quit) {
    // The script takes no dump, so the console has to be read from the program's output text
    // instead.
    outcome out = run("close\n");
    EXPECT_EQ(out.exit_code, 0);
    std::vector<std::string> lines;
    std::istringstream in(out.output_text);
    // Cuts the carriage return off. Where there is none, find() gives npos and the line is kept
    // whole.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    EXPECT_EQ(lines_starting(lines, "menu"), std::vector<std::string>{"menu 4 " + std::to_string(quit_item)});
    // The last line of the output, so the program went through its normal way out after the menu
    // message.
    EXPECT_EQ(lines.back(), "quit");
}

TEST_F(window_services_session, a_damaged_resource_file_gives_one_clear_line_and_a_failure_exit) {
    // Has its own session because run() expects exit code 0, and because the file must be in place
    // before the program starts.
    session s(sessions::testapp_path());
    s.put_file('C', "KORVANE/KORVANE.RSC", "this is not a resource file");
    outcome out = s.run("dump never.json\n");
    EXPECT_NE(out.exit_code, 0);
    // The program has to give up by itself; being stopped for taking too long would also give a
    // bad exit code.
    EXPECT_FALSE(out.timed_out);
    std::string text = out.error_text;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // With the line ends at the end removed, a line break that remains would mean a second line of
    // message.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 0) << text;
    EXPECT_NE(text.find("KORVANE.RSC"), std::string::npos) << text;
    // The program must fail before it reaches the script's first command.
    EXPECT_TRUE(out.dumps.empty());
}

}  // namespace
