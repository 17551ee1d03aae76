// Formatting a diskette from the desktop in the real program: when Format
// can be chosen, alert 20 and its two answers, the built-in formatter run
// unattended on the diskette's host folder (read-only files and folders
// too), the hard disk untouched, a window on the diskette read again, and a
// formatter that is not on the search path, one that fails, and a hard disk
// given the diskette's icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int file_title = 4, format_item = 25;

class format_session : public ::testing::Test {
protected:
    void SetUp() override {
        s.add_diskette("OLDLABEL");
        s.put_file('A', "LETTER.TXT", "dear sir");
        s.put_file('A', "GAMES/CHESS/BOARD.DAT", "board");
        s.put_file('A', "LOCKED.TXT", "read only");
        fs::permissions(s.drive_folder('A') / "LOCKED.TXT", fs::perms::owner_write, fs::perm_options::remove);
        s.put_file('C', "KEEP.TXT", "stay");
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    sessions::session s;
    json desk;

    std::string click_on(const std::string& label, int clicks = 1) const {
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"] == label)
                return "click " + sessions::centre_of(o["rect"]) + " " + std::to_string(clicks) + "\n";
        ADD_FAILURE() << "no desktop icon " << label;
        return "";
    }
    std::string choose_format() const {
        const json* t = sessions::object_numbered(desk["menu"]["titles"], file_title);
        const json* i = sessions::object_numbered(desk["menu"]["items"], format_item);
        if (!t || !i) return "# no Format item\n";
        return "move " + sessions::centre_of((*t)["rect"]) + "\nclick " + sessions::centre_of((*i)["rect"]) + "\n";
    }
    static bool format_enabled(const json& dump) {
        const json* i = sessions::object_numbered(dump["menu"]["items"], format_item);
        return i && (*i)["enabled"].get<bool>();
    }
    // The click on the alert's button with this text, from a dump of it.
    static std::string press(const json& alert, const std::string& button) {
        for (const json& o : alert["dialog"]["objects"])
            if (o.contains("text") && o["text"] == button) return "click " + sessions::centre_of(o["rect"]) + "\n";
        ADD_FAILURE() << "no button " << button << " in " << alert["dialog"].dump();
        return "";
    }
    bool diskette_as_it_was() const {
        return s.read_file('A', "LETTER.TXT") == "dear sir" && s.read_file('A', "GAMES/CHESS/BOARD.DAT") == "board" &&
               s.read_file('A', "LOCKED.TXT") == "read only";
    }
    bool diskette_empty() const { return fs::is_empty(s.drive_folder('A')); }
    // Alert 20 for the diskette, dumped, then answered with Cancel (its default).
    sessions::outcome ask_and_cancel() {
        return s.run(click_on("Diskette") + choose_format() + "dump alert.json\nkey Enter\ndump after.json\n");
    }
    // A run that formats the diskette (`before` first, `after` once the
    // formatter has ended); a first run looks where alert 20's Format is.
    sessions::outcome format_confirmed(const std::string& before, const std::string& after) {
        sessions::outcome asked = ask_and_cancel();
        EXPECT_EQ(asked.exit_code, 0) << asked.summary();
        return s.run(before + click_on("Diskette") + choose_format() + press(asked.dump("alert.json"), "Format") +
                     after);
    }
};

TEST_F(format_session, format_is_offered_only_for_the_diskette_with_the_desktop_current) {
    sessions::outcome out =
        s.run(click_on("Hard disk") + "dump hard.json\n" + click_on("Diskette") + "dump diskette.json\n" +
              click_on("Hard disk", 2) + "click 400 300\ndump window.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_FALSE(format_enabled(out.dump("hard.json")));
    EXPECT_TRUE(format_enabled(out.dump("diskette.json")));
    ASSERT_EQ(out.dump("window.json")["windows"].size(), 1u);
    EXPECT_FALSE(format_enabled(out.dump("window.json")));
}

TEST_F(format_session, cancel_in_alert_20_formats_nothing) {
    sessions::outcome out = ask_and_cancel();
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(sessions::dialog_text(out.dump("alert.json")).find("drive A?"), std::string::npos)
        << sessions::dialog_text(out.dump("alert.json"));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_TRUE(out.dump("after.json")["launches"].empty());
    EXPECT_TRUE(diskette_as_it_was());
}

TEST_F(format_session, format_empties_the_diskette_unattended_and_leaves_the_hard_disk_alone) {
    sessions::outcome out = format_confirmed("", "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    EXPECT_TRUE(diskette_empty());
    EXPECT_EQ(s.read_file('C', "KEEP.TXT"), "stay");
    EXPECT_TRUE(fs::exists(s.drive_folder('C') / "KORVANE" / "FORMAT.COM"));
    // The formatter ran while the shell waited, with the drive as its tail.
    ASSERT_EQ(after["launches"].size(), 1u) << after["launches"].dump();
    EXPECT_EQ(after["launches"][0]["program"], "C:\\KORVANE\\FORMAT.COM");
    EXPECT_EQ(after["launches"][0]["tail"], " A:");
    EXPECT_EQ(after["launches"][0]["mode"], 0);
    // None of its prompts reached the console, and no alert followed.
    EXPECT_EQ(after["console"], "") << after["console"].dump();
    EXPECT_TRUE(after["dialog"].is_null()) << sessions::dialog_text(after);
    EXPECT_EQ(after["pointer"]["shape"], "arrow");
}

TEST_F(format_session, a_window_on_the_diskette_shows_it_empty_afterwards) {
    // The window opens over the icon: its title bar is dragged aside first.
    sessions::outcome out =
        format_confirmed(click_on("Diskette", 2) + "drag 200 28 424 228\ndump open.json\n", "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    ASSERT_EQ(out.dump("open.json")["windows"].size(), 1u);
    EXPECT_EQ(out.dump("open.json")["windows"][0]["info"], "17 bytes in 3 items");
    const json& windows = out.dump("after.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], " A:\\ ");
    EXPECT_EQ(windows[0]["info"], "0 bytes in 0 items");
    EXPECT_TRUE(diskette_empty());
}

TEST_F(format_session, a_formatter_that_cannot_empty_the_diskette_is_reported) {
    // A host name DOS does not list keeps its folder from being removed.
    s.put_file('A', "KEEP/.hidden", "host only");
    sessions::outcome out = format_confirmed("", "dump failed.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(sessions::dialog_text(out.dump("failed.json")).find("drive A: was not"), std::string::npos)
        << sessions::dialog_text(out.dump("failed.json"));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    // What could go went; the rest is still there.
    EXPECT_FALSE(s.read_file('A', "LETTER.TXT"));
    EXPECT_EQ(s.read_file('A', "KEEP/.hidden"), "host only");
}

TEST_F(format_session, a_hard_disk_with_the_diskette_icon_cannot_be_formatted) {
    s.put_file('C', "KORVANE/KORVANE.INF",
               "#E1A01\r\n#W00000000000000 @\r\n#W00000000000000 @\r\n#W00000000000000 @\r\n"
               "#W00000000000000 @\r\n#M000001FF C Hard disk@ @\r\n#M000101FF A Diskette@ @\r\n"
               "#T7F7F02FF   Trash@ @\r\n");
    sessions::outcome out = s.run(click_on("Hard disk") + "dump hard.json\n" + choose_format() + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_FALSE(format_enabled(out.dump("hard.json")));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_TRUE(out.dump("after.json")["launches"].empty());
    EXPECT_EQ(s.read_file('C', "KEEP.TXT"), "stay");
}

TEST_F(format_session, a_formatter_missing_from_the_search_path_does_nothing) {
    // The shell's own files on a path of their own, without the formatter.
    for (const char* name : {"KORVANE.RSC", "KORVHI.ICN", "KORVLO.ICN", "KORVANE.INF"})
        s.put_file('C', std::string("SHELL/") + name, *s.read_file('C', std::string("KORVANE/") + name));
    s.options = {"--env", "PATH=C:\\SHELL"};
    sessions::outcome out = format_confirmed("", "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    EXPECT_TRUE(after["dialog"].is_null()) << sessions::dialog_text(after);
    EXPECT_TRUE(after["launches"].empty());
    EXPECT_EQ(after["pointer"]["shape"], "arrow");
    EXPECT_TRUE(diskette_as_it_was());
}

}  // namespace
