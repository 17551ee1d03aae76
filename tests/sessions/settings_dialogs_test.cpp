// The settings dialogs in the real program: Preferences, Install icon and
// Install application chosen from the Options menu, on a desktop laid out by
// the test's own KORVANE.INF. Every change is saved with Save desktop and
// checked in the file and after a restart.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;

constexpr int options_title = 6, install_icon = 37, install_app = 38, preferences = 40, save_desktop = 41;
constexpr int selected_bit = 1, disabled_bit = 8;

const json* find_object(const json& list, int object) {
    for (const json& o : list)
        if (o["object"] == object) return &o;
    return nullptr;
}
std::string centre(const json& r) {
    return std::to_string(r[0].get<int>() + r[2].get<int>() / 2) + " " +
           std::to_string(r[1].get<int>() + r[3].get<int>() / 2);
}

class settings_dialogs_test : public ::testing::Test {
protected:
    void SetUp() override {
        if (sessions::korvane_path().empty()) GTEST_SKIP() << "korvane is not built";
    }

    // Starts the desktop from this configuration text and reads its layout.
    void start_with(const std::string& inf) {
        s.put_file('C', "KORVANE/KORVANE.INF", inf);
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    std::string choose(int item) const {
        const json* t = find_object(desk["menu"]["titles"], options_title);
        const json* i = find_object(desk["menu"]["items"], item);
        if (!t || !i) return "# no such menu object\n";
        return "move " + centre((*t)["rect"]) + "\nclick " + centre((*i)["rect"]) + "\n";
    }
    const json& icon(const std::string& label) const { return icon_in(desk, label); }
    static const json& icon_in(const json& dump, const std::string& label) {
        for (const json& o : dump["tree"])
            if (o.contains("label") && o["label"] == label) return o;
        static const json none = json::object({{"object", -1}, {"rect", {0, 0, 0, 0}}});
        return none;
    }
    std::string click_icon(const std::string& label) const { return "click " + centre(icon(label)["rect"]) + "\n"; }

    // The objects of the dialog a menu item opens (after `before`), read
    // once. The look ends with the dialog still open, which the presenter
    // gives up on: nothing of that run is kept.
    const json& dialog_of(int item, const std::string& before = {}) {
        auto found = layouts.find(item);
        if (found != layouts.end()) return found->second;
        sessions::outcome look = s.run(before + choose(item) + "dump look.json\n");
        return layouts[item] = look.dump("look.json")["dialog"]["objects"];
    }
    std::string click_object(const json& objects, int object) const {
        const json* o = find_object(objects, object);
        if (!o) return "# no such dialog object\n";
        return "click " + centre((*o)["rect"]) + "\n";
    }
    static int state_of(const json& dump, int object) {
        const json* o = find_object(dump["dialog"]["objects"], object);
        return o ? (*o)["state"].get<int>() : -1;
    }
    static std::string text_of(const json& dump, int object) {
        const json* o = find_object(dump["dialog"]["objects"], object);
        return o ? (*o)["text"].get<std::string>() : std::string("?");
    }

    std::string saved_file() const { return s.read_file('C', "KORVANE/KORVANE.INF").value_or(""); }
    static std::string e_line(const std::string& text) {
        const std::size_t at = text.find("#E");
        return at == std::string::npos ? std::string() : text.substr(at, 6);
    }

    sessions::session s;
    json desk;
    std::map<int, json> layouts;
};

const std::string desktop_lines = "#M000000FF C Hard disk@ @\r\n"
                                  "#M000101FF A Diskette@ @\r\n"
                                  "#T7F7F02FF   Trash@ @\r\n";

// ---------------------------------------------------------------- preferences

TEST_F(settings_dialogs_test, cancel_in_preferences_keeps_all_four_settings) {
    // Both confirmations, speed 2, sound on.
    start_with("#E1A01\r\n" + desktop_lines + "\x1A");
    const json& d = dialog_of(preferences);
    ASSERT_FALSE(d.empty());
    sessions::outcome out = s.run(choose(preferences) + "dump shown.json\n" + click_object(d, 5) +
                                  click_object(d, 9) + click_object(d, 16) + click_object(d, 20) +
                                  "dump changed.json\n" + click_object(d, 22) + "dump after.json\n" +
                                  choose(preferences) + "dump again.json\n" + click_object(d, 22) +
                                  choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    EXPECT_EQ(shown["dialog"]["tree"], 13);
    for (int object : {4, 8, 14, 19}) EXPECT_EQ(state_of(shown, object) & selected_bit, selected_bit) << object;
    const json& changed = out.dump("changed.json");
    for (int object : {5, 9, 16, 20}) EXPECT_EQ(state_of(changed, object) & selected_bit, selected_bit) << object;

    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(out.dump("after.json")["sound"], true);
    const json& again = out.dump("again.json");
    for (int object : {4, 8, 14, 19}) EXPECT_EQ(state_of(again, object) & selected_bit, selected_bit) << object;
    for (int object : {5, 9, 16, 20, 21, 22}) EXPECT_EQ(state_of(again, object) & selected_bit, 0) << object;
    EXPECT_EQ(e_line(saved_file()), "#E1A01");
}

TEST_F(settings_dialogs_test, ok_in_preferences_applies_at_once_and_the_values_come_back_after_a_restart) {
    // Confirm copies only, speed 3, sound off.
    start_with("#E0B00\r\n" + desktop_lines + "\x1A");
    const json& d = dialog_of(preferences);
    ASSERT_FALSE(d.empty());
    sessions::outcome out = s.run(choose(preferences) + "dump shown.json\n" + click_object(d, 4) +
                                  click_object(d, 9) + click_object(d, 12) + click_object(d, 19) +
                                  click_object(d, 21) + "dump after.json\n" + choose(save_desktop));
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& shown = out.dump("shown.json");
    // The speed the window services were given at start, and the sound off.
    for (int object : {5, 8, 15, 20}) EXPECT_EQ(state_of(shown, object) & selected_bit, selected_bit) << object;
    for (int object : {4, 9, 12, 13, 14, 16, 19}) EXPECT_EQ(state_of(shown, object) & selected_bit, 0) << object;
    EXPECT_EQ(out.dump("shown.json")["sound"], false);
    // Sound on at once, before anything is saved.
    EXPECT_EQ(out.dump("after.json")["sound"], true);
    // Confirm deletes, not copies, speed 0, sound on.
    EXPECT_EQ(e_line(saved_file()), "#E1001");

    sessions::outcome restarted = s.run(choose(preferences) + "dump shown.json\n" + click_object(d, 22));
    ASSERT_EQ(restarted.exit_code, 0) << restarted.summary();
    const json& back = restarted.dump("shown.json");
    EXPECT_EQ(back["sound"], true);
    for (int object : {4, 9, 12, 19}) EXPECT_EQ(state_of(back, object) & selected_bit, selected_bit) << object;
}

}  // namespace
