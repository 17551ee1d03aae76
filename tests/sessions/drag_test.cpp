// Dragging in the real program: the outlines following the pointer and
// erasing themselves, drop targets lighting under the pointer, desktop icons
// moved onto the grid and kept by Save desktop, the drag box held below the
// menu bar, and the drops that are refused with an alert.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::labelled;

constexpr int options_title = 6, save_desktop = 41;

struct point_of {
    int x, y;
};

class drag_test : public ::testing::Test {
protected:
    void SetUp() override {
        // The diskette holds only these, so that all four show in its window.
        s.add_diskette();
        s.put_file('A', "A.TXT", "first");
        s.put_file('A', "B.TXT", "second");
        s.make_folder('A', "LETTERS");
        s.make_folder('A', "OLD");
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
        sessions::outcome opened = s.run(open_a() + "dump window.json\n");
        ASSERT_EQ(opened.exit_code, 0) << opened.summary();
        window = opened.dump("window.json");
        ASSERT_EQ(window["windows"].size(), 1u);
    }

    sessions::session s;
    json desk, window;  // the desktop as it comes up, and with A: open

    static std::string at(point_of p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    static point_of centre(const json& r) {
        return {r[0].get<int>() + r[2].get<int>() / 2, r[1].get<int>() + r[3].get<int>() / 2};
    }
    // The centre of the object labelled so, on the desktop or in A:'s window.
    point_of on(const std::string& label) const {
        const json* o = labelled(window, label);
        if (!o) o = labelled(desk, label);
        if (!o) {
            ADD_FAILURE() << "no object " << label;
            return {0, 0};
        }
        return centre((*o)["rect"]);
    }
    int object(const std::string& label) const {
        const json* o = labelled(window, label);
        return o ? (*o)["object"].get<int>() : -1;
    }
    std::string open_a() const {
        const json* diskette = labelled(desk, "Diskette");
        return diskette ? "click " + at(centre((*diskette)["rect"])) + " 2\n" : "# no diskette\n";
    }
    // Script lines that open menu `title` and choose its `item`.
    std::string choose(int title, int item) const {
        const json* t = sessions::object_numbered(desk["menu"]["titles"], title);
        const json* i = sessions::object_numbered(desk["menu"]["items"], item);
        if (!t || !i) {
            ADD_FAILURE() << "no menu object " << title << ", " << item;
            return "";
        }
        return "move " + sessions::centre_of((*t)["rect"]) + "\nclick " + sessions::centre_of((*i)["rect"]) + "\n";
    }
    point_of window_background() const {
        const json& w = window["windows"][0]["work"];
        return {w[0].get<int>() + w[2].get<int>() - 30, w[1].get<int>() + w[3].get<int>() - 20};
    }
    // Press on `from`, move through `to` one line each, release at the last.
    static std::string drag_through(point_of from, const std::vector<point_of>& to) {
        std::string script = "move " + at(from) + "\npress\n";
        for (point_of p : to) script += "move " + at(p) + "\n";
        return script + "release\n";
    }
    static std::set<int> selected(const json& dump) {
        std::set<int> out;
        for (const json& o : dump["tree"])
            if (o["object"].get<int>() > 1 && (o["state"].get<int>() & 1)) out.insert(o["object"].get<int>());
        return out;
    }
    static const json& rect_of(const json& dump, const std::string& label) {
        static const json none = json::array({0, 0, 0, 0});
        const json* o = labelled(dump, label);
        return o ? (*o)["rect"] : none;
    }
};

TEST_F(drag_test, the_outlines_follow_the_pointer_in_exclusive_or_and_a_drop_on_itself_leaves_the_screen_as_it_was) {
    const point_of a = on("A.TXT"), aside{a.x + 40, a.y + 70};
    sessions::outcome out =
        s.run(open_a() + "click " + at(a) + "\nsnap before.png\nmove " + at(a) + "\npress\nmove " + at(aside) +
              "\nsnap moving.png\nmove " + at(a) + "\nrelease\nsnap after.png\n" + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const sessions::frame_probe& before = out.frame("before.png");
    // The outline of an icon cell, dotted, where the item would land.
    const json& item = rect_of(window, "A.TXT");
    const sessions::box landing{item[0].get<int>() + 40, item[1].get<int>() + 70, item[2].get<int>(),
                                item[3].get<int>()};
    const sessions::frame_probe& moving = out.frame("moving.png");
    EXPECT_GT(moving.count(landing, sessions::black), before.count(landing, sessions::black) + 40);
    EXPECT_EQ(out.frame("after.png").differences(before), "") << "drawn twice, the outlines are gone";
    EXPECT_EQ(selected(out.dump("after.json")), std::set<int>{object("A.TXT")});
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
}

TEST_F(drag_test, folders_and_the_trash_light_under_the_pointer_but_files_and_selected_folders_never_do) {
    const int a = object("A.TXT"), old = object("OLD"), letters = object("LETTERS");
    const int trash = (*labelled(desk, "Trash"))["object"];
    struct stop {
        const char* over;
        point_of where;
        std::set<int> lit;  // what is selected beside A.TXT and OLD
    };
    const std::vector<stop> stops = {
        {"a folder", on("LETTERS"), {letters}},
        {"a file", on("B.TXT"), {}},
        {"a selected folder", on("OLD"), {}},
        {"the trash", on("Trash"), {trash}},
        {"the window's background", window_background(), {}},
        {"back over the folder", on("LETTERS"), {letters}},
    };
    std::string script = open_a() + "click " + at(on("A.TXT")) + "\nshift down\nclick " + at(on("OLD")) +
                         "\nshift up\nmove " + at(on("A.TXT")) + "\npress\n";
    for (std::size_t i = 0; i < stops.size(); ++i)
        script += "move " + at(stops[i].where) + "\ndump stop" + std::to_string(i) + ".json\n";
    // Let go over the pressed item itself: no drop.
    script += "move " + at(on("A.TXT")) + "\nrelease\ndump after.json\n";

    sessions::outcome out = s.run(script);
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    for (std::size_t i = 0; i < stops.size(); ++i) {
        SCOPED_TRACE(stops[i].over);
        std::set<int> expected = stops[i].lit;
        expected.insert({a, old});
        EXPECT_EQ(selected(out.dump("stop" + std::to_string(i) + ".json")), expected);
    }
    EXPECT_EQ(selected(out.dump("after.json")), (std::set<int>{a, old})) << "the lit folder went dark";
}

TEST_F(drag_test, in_the_text_view_line_outlines_follow_a_folder_line_lights_and_the_screen_comes_back) {
    constexpr int view_title = 5, show_as_text = 30;
    const std::string to_text = open_a() + choose(view_title, show_as_text);
    sessions::outcome shown = s.run(to_text + "dump text.json\n");
    ASSERT_EQ(shown.exit_code, 0) << shown.summary();
    // Text lines carry no label: find them by their order (folders first, by name).
    std::vector<json> lines;
    for (const json& o : shown.dump("text.json")["tree"])
        if (o["type"] == 24) lines.push_back(o);
    ASSERT_EQ(lines.size(), 4u);
    const json &letters = lines[0], &a_line = lines[2];
    const point_of a{a_line["rect"][0].get<int>() + 10, centre(a_line["rect"]).y};
    const point_of over_letters{letters["rect"][0].get<int>() + 10, centre(letters["rect"]).y};

    sessions::outcome out = s.run(to_text + "click " + at(a) + "\nsnap before.png\nmove " + at(a) + "\npress\nmove " +
                                  at(over_letters) + "\ndump lit.json\nmove " + at({a.x + 30, a.y + 60}) + "\nmove " +
                                  at(a) + "\nrelease\nsnap after.png\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected(out.dump("lit.json")),
              (std::set<int>{a_line["object"].get<int>(), letters["object"].get<int>()}));
    EXPECT_EQ(selected(out.dump("after.json")), std::set<int>{a_line["object"].get<int>()});
    EXPECT_EQ(out.frame("after.png").differences(out.frame("before.png")), "");
}

// The desktop grid on the 640 x 480 screen: icon cells 96 x 42 and steps of
// 106 by 46 pixels below the 19-pixel menu bar; places in the right or lower
// half are pushed by the leftover (4 and 1 pixels) so the last ones end at
// the screen's edges.
constexpr int step_x = 106, step_y = 46, desk_top = 19;

TEST_F(drag_test, a_desktop_icon_dropped_between_grid_places_snaps_to_the_nearest_and_save_desktop_keeps_it) {
    // The trash sits at (534, 434). Moved by (-300, -200) its cell starts at
    // (234, 234): 22 pixels past column 2 (rounds down), 31 past row 4 below
    // the bar (rounds up to row 5).
    const point_of trash = on("Trash"), to{trash.x - 300, trash.y - 200};
    sessions::outcome out =
        s.run("click " + at(trash) + "\n" + drag_through(trash, {{trash.x - 150, trash.y - 100}, to}) +
              "dump moved.json\n" + choose(options_title, save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& moved = rect_of(out.dump("moved.json"), "Trash");
    EXPECT_EQ(moved[0], 2 * step_x);
    EXPECT_EQ(moved[1], 5 * step_y + desk_top);
    EXPECT_TRUE(out.dump("moved.json")["dialog"].is_null()) << "a move is no drop";
    // Still selected, as it was when dragged.
    EXPECT_EQ(selected(out.dump("moved.json")), std::set<int>{(*labelled(desk, "Trash"))["object"].get<int>()});

    std::optional<std::string> inf = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(inf.has_value());
    EXPECT_NE(inf->find("#T0205"), std::string::npos) << "column 2, row 5:\n" << *inf;
    sessions::outcome again = s.run("dump again.json\n");
    ASSERT_EQ(again.exit_code, 0) << again.summary();
    EXPECT_EQ(rect_of(again.dump("again.json"), "Trash"), moved);
}

TEST_F(drag_test, the_drag_box_stays_below_the_menu_bar_when_the_pointer_goes_into_it) {
    const point_of trash = on("Trash");
    const point_of high{trash.x - 282, 3};
    sessions::outcome out =
        s.run("click " + at(trash) + "\nsnap before.png\nmove " + at(trash) + "\npress\nmove " +
              at({trash.x - 140, 200}) + "\nmove " + at(high) + "\nsnap high.png\nrelease\ndump moved.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const sessions::box menu_bar{0, 0, 640, desk_top};
    const sessions::frame_probe& before = out.frame("before.png");
    const sessions::frame_probe& high_frame = out.frame("high.png");
    EXPECT_EQ(high_frame.count(menu_bar, sessions::black), before.count(menu_bar, sessions::black))
        << "no outline in the menu bar";
    // The box's top held at the bar's bottom edge: the icon lands in row 0,
    // its cell at x 534 - 282 = 252, nearest to column 2.
    const json& moved = rect_of(out.dump("moved.json"), "Trash");
    EXPECT_EQ(moved[0], 2 * step_x);
    EXPECT_EQ(moved[1], desk_top);
}

TEST_F(drag_test, drops_that_cannot_be_done_show_their_alert_and_change_nothing) {
    const point_of trash = on("Trash"), hard = on("Hard disk");
    // The hard disk's icon is under the window; its label shows left of it.
    const json& hard_rect = rect_of(desk, "Hard disk");
    const point_of hard_label{hard_rect[0].get<int>() + 6, hard_rect[1].get<int>() + hard_rect[3].get<int>() - 4};
    struct row {
        const char* what;
        bool with_window;
        std::string select;
        std::string drag;
        const char* alert_says;
    };
    const std::vector<row> rows = {
        {"window items on the desktop's background", true, "click " + at(on("A.TXT")) + "\n",
         drag_through(on("A.TXT"), {{500, 300}}), "Items cannot be left on the"},
        {"the trash on a window", true, "click " + at(trash) + "\n", drag_through(trash, {window_background()}),
         "onto a window"},
        {"the trash on a disk icon", true, "click " + at(trash) + "\n", drag_through(trash, {{200, 300}, hard_label}),
         "onto another icon"},
        {"a disk on the trash, declined", false, "click " + at(hard) + "\n", drag_through(hard, {{300, 300}, trash}),
         "Delete everything on drive C?"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sessions::outcome out = s.run((r.with_window ? open_a() : "") + r.select + r.drag +
                                      "dump alert.json\nkey Enter\ndump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_NE(sessions::dialog_text(out.dump("alert.json")).find(r.alert_says), std::string::npos)
            << sessions::dialog_text(out.dump("alert.json"));
        const json& after = out.dump("after.json");
        EXPECT_TRUE(after["dialog"].is_null());
        for (const char* label : {"Trash", "Hard disk", "Diskette"})
            EXPECT_EQ(rect_of(after, label), rect_of(desk, label)) << label << " stays in place";
        EXPECT_EQ(s.read_file('A', "A.TXT"), "first");
        EXPECT_TRUE(std::filesystem::is_directory(s.drive_folder('A') / "LETTERS"));
        EXPECT_TRUE(std::filesystem::is_directory(s.drive_folder('C') / "KORVANE"));
    }
}

}  // namespace
