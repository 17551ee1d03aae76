// Formatting the diskette in the real window: the diskette icon selected,
// File > Format disk chosen, alert 20 confirmed; the window then shows the
// desktop exactly as the headless run does (nothing of the formatter's text
// on it), and the diskette's host folder is empty.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/journey_fixture.h"

namespace {

using nlohmann::json;

constexpr int file_title = 4, format_item = 25;

class formatting_in_the_window : public e2e::journey_test {
protected:
    void prepare(sessions::session& s) override {
        s.add_diskette();
        s.put_file('A', "LETTER.TXT", "dear sir");
        s.put_file('A', "GAMES/CHESS.DAT", "board");
        s.put_file('C', "KEEP.TXT", "stay");
    }
};

TEST_F(formatting_in_the_window, the_diskette_is_emptied_and_the_screen_keeps_the_desktop) {
    json desk = j.look(headless);
    const json* diskette = e2e::labelled(desk, "Diskette");
    ASSERT_TRUE(diskette) << desk.dump();
    j.add("click " + e2e::centre((*diskette)["rect"]));
    j.add(e2e::choose(desk, file_title, format_item));
    json alert = j.look(headless);
    ASSERT_TRUE(alert["dialog"].is_object()) << "no alert 20";
    std::string confirm;
    for (const json& o : alert["dialog"]["objects"])
        if (o.contains("text") && o["text"] == "Format") confirm = "click " + e2e::centre(o["rect"]);
    ASSERT_FALSE(confirm.empty()) << alert["dialog"].dump();
    j.add(confirm + "\ndump after.json");
    j.add("close");

    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(out.dump("after.json")["console"], "");
    EXPECT_TRUE(std::filesystem::is_empty(headless.drive_folder('A')));

    // Each step, the last one after the formatter ran, shows the headless frame.
    ASSERT_EQ(j.replay_in_window(x, windowed, out), "");
    EXPECT_TRUE(std::filesystem::is_empty(windowed.drive_folder('A')));
    EXPECT_EQ(windowed.read_file('C', "KEEP.TXT"), "stay");
}

}  // namespace
