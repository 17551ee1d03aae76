// The desktop from the keyboard alone: typed first letters, arrows, Home
// and End select; Enter opens; Backspace goes up; Tab changes the current
// window; the menu shortcuts do what their items do, and nothing while the
// item is disabled; the menus show the keys beside their items.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::selected_labels;
using sessions::window_titles;

// Object numbers of menu items, matched by checked() and item_text() against the "object" field of
// the dumped menu, so they must agree with the program's menu tree.
constexpr int show_as_icons = 29, show_as_text = 30, sort_by_name = 32, sort_by_size = 34;

class keyboard_test : public ::testing::Test {
protected:
    void SetUp() override {
        s.add_diskette();
        s.put_file('C', "ALPHA.TXT", "a");
        s.put_file('C', "BETA.TXT", "bb");
        s.put_file('C', "BRAVO.TXT", "ccc");
        s.make_folder('C', "LETTERS");
        s.put_file('C', "LETTERS/BANK.TXT", "dear sir");
    }

    sessions::session s;

    // With no window on top the result is empty, which differs from the titles the tests expect.
    static std::string top_title(const json& dump) {
        for (const json& w : dump["windows"])
            if (w["top"].get<bool>()) return w["title"];
        return {};
    }
    // An item absent from the dump counts as unchecked, so a wrong object number fails the
    // EXPECT_TRUE checks.
    static bool checked(const json& dump, int item) {
        for (const json& i : dump["menu"]["items"])
            if (i["object"] == item) return i["checked"].get<bool>();
        return false;
    }
    static std::string item_text(const json& dump, int item) {
        for (const json& i : dump["menu"]["items"])
            if (i["object"] == item) return i["text"];
        return {};
    }
};

TEST_F(keyboard_test, letters_arrows_home_and_end_select_and_enter_opens) {
    sessions::outcome out = s.run(
        "type h\ndump hard.json\n"       // the first desktop icon whose name starts so
        "key Enter\ndump opened.json\n"  // opens it
        "type br\ndump bravo.json\n"     // B then R: BRAVO, not BETA
        "type be\ndump beta.json\n"      // nothing starts with BRB: the letters begin a new name
        "key Left\ndump left.json\n"
        "key Home\ndump home.json\n"
        "key End\ndump end.json\n"
        "key Right\ndump right.json\n"  // at the end the selection stays
        "type l\nkey Enter\ndump letters.json\n"
        "key Backspace\ndump up.json\n"
        "key Backspace\ndump closed.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected_labels(out.dump("hard.json")), std::set<std::string>{"Hard disk"});
    EXPECT_EQ(window_titles(out.dump("opened.json")), std::set<std::string>{" C:\\ "});
    EXPECT_EQ(selected_labels(out.dump("bravo.json")), std::set<std::string>{"BRAVO.TXT"});
    EXPECT_EQ(selected_labels(out.dump("beta.json")), std::set<std::string>{"BETA.TXT"});
    EXPECT_EQ(selected_labels(out.dump("left.json")), std::set<std::string>{"ALPHA.TXT"});
    // Name order puts the folders first.
    EXPECT_EQ(selected_labels(out.dump("home.json")), std::set<std::string>{"KORVANE"});
    EXPECT_EQ(selected_labels(out.dump("end.json")), std::set<std::string>{"BRAVO.TXT"});
    EXPECT_EQ(selected_labels(out.dump("right.json")), std::set<std::string>{"BRAVO.TXT"});
    EXPECT_EQ(window_titles(out.dump("letters.json")), std::set<std::string>{" C:\\LETTERS\\ "});
    EXPECT_EQ(window_titles(out.dump("up.json")), std::set<std::string>{" C:\\ "});
    EXPECT_TRUE(out.dump("closed.json")["windows"].empty());
}

TEST_F(keyboard_test, arrows_on_the_desktop_go_to_the_nearest_icon_that_way) {
    // The default desktop: the hard disk above the diskette at the left, the
    // trash at the far right.
    sessions::outcome out = s.run(
        "type d\ndump diskette.json\nkey Up\ndump up.json\nkey Down\ndump down.json\n"
        "key Right\ndump right.json\nkey Left\ndump left.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected_labels(out.dump("diskette.json")), std::set<std::string>{"Diskette"});
    EXPECT_EQ(selected_labels(out.dump("up.json")), std::set<std::string>{"Hard disk"});
    EXPECT_EQ(selected_labels(out.dump("down.json")), std::set<std::string>{"Diskette"});
    EXPECT_EQ(selected_labels(out.dump("right.json")), std::set<std::string>{"Trash"});
    EXPECT_EQ(selected_labels(out.dump("left.json")).size(), 1u);
}

TEST_F(keyboard_test, tab_visits_every_window_and_shift_tab_goes_to_the_desktop) {
    sessions::outcome out = s.run(
        "type h\nkey Enter\nkey shift+Tab\ntype d\nkey Enter\ndump two.json\n"
        "key Tab\ndump tab1.json\nkey Tab\ndump tab2.json\n"
        "key shift+Tab\ntype t\ndump desktop.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(top_title(out.dump("two.json")), " A:\\ ");
    EXPECT_EQ(top_title(out.dump("tab1.json")), " C:\\ ");
    EXPECT_EQ(top_title(out.dump("tab2.json")), " A:\\ ");
    // Typing after Shift+Tab selects among the desktop's icons.
    EXPECT_EQ(selected_labels(out.dump("desktop.json")), std::set<std::string>{"Trash"});
}

TEST_F(keyboard_test, shortcuts_run_their_items_and_nothing_while_the_item_is_disabled) {
    sessions::outcome out = s.run(
        "dump menus.json\n"
        "key ctrl+W\ndump no_window.json\n"  // Close window is disabled: nothing
        "type h\nkey ctrl+O\ndump open.json\n"
        "key alt+T\nkey alt+S\ndump text.json\n"
        "key ctrl+A\ndump all.json\n"
        "key alt+I\nkey alt+N\nkey ctrl+W\ndump closed.json\n"
        "key ctrl+Q\ndump never.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& menus = out.dump("menus.json");
    EXPECT_NE(item_text(menus, 18).find("^O"), std::string::npos) << item_text(menus, 18);
    EXPECT_NE(item_text(menus, show_as_text).find("Alt+T"), std::string::npos) << item_text(menus, show_as_text);
    EXPECT_TRUE(out.dump("no_window.json")["windows"].empty());
    EXPECT_EQ(window_titles(out.dump("open.json")), std::set<std::string>{" C:\\ "});
    const json& text = out.dump("text.json");
    EXPECT_TRUE(checked(text, show_as_text));
    EXPECT_TRUE(checked(text, sort_by_size));
    // Select all takes every item the window shows.
    const json& all = out.dump("all.json");
    int items = 0, chosen = 0;
    for (const json& o : all["tree"])
        if (o["parent"].get<int>() >= 2 && o["parent"].get<int>() <= 5) ++items, chosen += o["state"].get<int>() & 1;
    EXPECT_GT(items, 0);
    EXPECT_EQ(chosen, items);
    const json& closed = out.dump("closed.json");
    EXPECT_TRUE(closed["windows"].empty());
    EXPECT_TRUE(checked(closed, show_as_icons));
    EXPECT_TRUE(checked(closed, sort_by_name));
    // Ctrl+Q quit: the program ended before the last dump.
    EXPECT_EQ(out.dumps.count("never.json"), 0u);
}

TEST_F(keyboard_test, delete_drops_the_selection_on_the_trash_with_its_confirmation) {
    sessions::outcome out = s.run(
        "type h\nkey Enter\n"
        "key Delete\ndump nothing.json\n"  // nothing selected: nothing asked
        "type al\nkey Delete\ndump asked.json\nkey Enter\ndump gone.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("nothing.json")["dialog"].is_null());
    const json& asked = out.dump("asked.json");
    ASSERT_FALSE(asked["dialog"].is_null());
    EXPECT_EQ(asked["dialog"]["tree"], 10) << sessions::dialog_text(asked);
    EXPECT_FALSE(s.read_file('C', "ALPHA.TXT").has_value());
    EXPECT_TRUE(s.read_file('C', "BETA.TXT").has_value());
    std::set<std::string> labels;
    for (const json& o : out.dump("gone.json")["tree"])
        if (o.contains("label")) labels.insert(o["label"].get<std::string>());
    EXPECT_EQ(labels.count("ALPHA.TXT"), 0u);
    EXPECT_EQ(labels.count("BETA.TXT"), 1u);
}

}  // namespace
