// What a window shows when it cannot show a whole folder: a folder larger
// than the entry pool, a second window left with no entries, and a folder
// that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::centre_of;

// A double click on the object labelled so.
std::string open(const json& dump, const std::string& label) {
    for (const json& o : dump["tree"])
        if (o.value("label", std::string()) == label) return "click " + centre_of(o["rect"]) + " 2\n";
    ADD_FAILURE() << "no object labelled " << label;
    return "";
}

// The texts of the dialog or alert of a dump, one after another.
std::string dialog_text(const json& dump) {
    std::string out;
    if (!dump["dialog"].is_object()) return out;
    for (const json& o : dump["dialog"]["objects"]) out += o.value("text", std::string()) + " ";
    return out;
}

class folder_limits : public ::testing::Test {
protected:
    void SetUp() override { s.add_diskette(); }
    json desk() {
        sessions::outcome first = s.run("dump desk.json\n");
        EXPECT_EQ(first.exit_code, 0) << first.summary();
        return first.dump("desk.json");
    }
    // The first window opens over the desktop icons: its title bar dragged
    // to the right lays them bare again.
    static std::string move_first_window_aside() { return "drag 200 28 440 28\n"; }
    sessions::session s;
};

TEST_F(folder_limits, a_folder_larger_than_the_pool_and_a_second_window_say_what_they_leave_out) {
    for (int i = 0; i < 450; ++i) s.put_file('A', "F" + std::to_string(i) + ".TXT", "x");
    const json d = desk();
    sessions::outcome out = s.run(open(d, "Diskette") + "dump big.json\nkey Enter\n" + move_first_window_aside() +
                                  open(d, "Hard disk") + "dump second.json\nkey Enter\ndump both.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();

    // The diskette's window holds every entry of the pool and says so; the
    // alert says the folder is too large for any window.
    const json& big = out.dump("big.json");
    ASSERT_EQ(big["windows"].size(), 1u);
    EXPECT_EQ(big["windows"][0]["info"], "400 of 450 items shown, 400 bytes");
    EXPECT_NE(dialog_text(big).find("holds 450 items"), std::string::npos) << big["dialog"].dump();

    // C: finds the pool empty: its window says it lists nothing for that,
    // never "0 bytes in 0 items", and the alert says to close a window.
    const json& second = out.dump("second.json");
    ASSERT_EQ(second["windows"].size(), 2u);
    EXPECT_EQ(second["windows"][1]["info"], "None of 1 items shown: no room left");
    EXPECT_NE(dialog_text(second).find("Close a window"), std::string::npos) << second["dialog"].dump();
    // Each is told once: the alerts are gone after one answer each.
    EXPECT_TRUE(out.dump("both.json")["dialog"].is_null());
}

TEST_F(folder_limits, closing_the_large_window_lets_the_other_read_its_whole_folder) {
    for (int i = 0; i < 450; ++i) s.put_file('A', "F" + std::to_string(i) + ".TXT", "x");
    const json d = desk();
    const std::string both_open =
        open(d, "Diskette") + "key Enter\n" + move_first_window_aside() + open(d, "Hard disk") + "key Enter\n";
    sessions::outcome opened = s.run(both_open + "dump both.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& both = opened.dump("both.json");
    ASSERT_EQ(both["windows"].size(), 2u);
    // The close box of the diskette's window (the lower one).
    const json& outline = both["windows"][0]["outline"];
    std::string close_box =
        "click " + std::to_string(outline[0].get<int>() + 8) + " " + std::to_string(outline[1].get<int>() + 8) + "\n";
    sessions::outcome out =
        s.run(both_open + "click " + centre_of(both["windows"][0]["work"]) + "\n" + close_box + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    ASSERT_EQ(after["windows"].size(), 1u) << after["windows"].dump();
    EXPECT_EQ(after["windows"][0]["title"], " C:\\ ");
    EXPECT_EQ(after["windows"][0]["info"], "0 bytes in 1 items");
}

}  // namespace
