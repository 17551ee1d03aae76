// Disk images in the real program: an image given as drive A: shows as a
// diskette, a blank one is made from the command line, and Format on it
// writes a fresh file system that fsck.fat finds clean and mdir lists empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session_runner.h"
#include "tests/support/fat_images.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using host::testing::fat_image;
using host::testing::verdict;

constexpr int file_title = 4, format_item = 25;

class disk_image_session : public ::testing::Test {
protected:
    void SetUp() override {
        if (sessions::korvane_path().empty()) GTEST_SKIP() << "korvane is not built";
        fs::path files = s.put_scratch_file("letter", "dear sir");
        ASSERT_TRUE(image.made()) << image.mkfs_output();
        ASSERT_TRUE(image.put(files, "/LETTER.TXT"));
        ASSERT_EQ(image.mtools("mmd", "::/GAMES").code, 0);
        ASSERT_TRUE(image.put(files, "/GAMES/my chess board.dat"));
        s.add_diskette_image(image.path());
    }

    // The desktop of a first run, dumped.
    json desktop() {
        sessions::outcome first = s.run("dump desk.json\n");
        EXPECT_EQ(first.exit_code, 0) << first.summary();
        return first.dump("desk.json");
    }
    static std::string click_on_label_starting(const json& desk, const std::string& start, int clicks = 1) {
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"].get<std::string>().rfind(start, 0) == 0)
                return "click " + sessions::centre_of(o["rect"]) + " " + std::to_string(clicks) + "\n";
        ADD_FAILURE() << "no desktop icon " << start;
        return "";
    }
    static std::string choose(const json& desk, int title, int item) {
        const json* t = sessions::object_numbered(desk["menu"]["titles"], title);
        const json* i = sessions::object_numbered(desk["menu"]["items"], item);
        if (!t || !i) return "# no such menu item\n";
        return "move " + sessions::centre_of((*t)["rect"]) + "\nclick " + sessions::centre_of((*i)["rect"]) + "\n";
    }
    static std::string press(const json& alert, const std::string& button) {
        for (const json& o : alert["dialog"]["objects"])
            if (o.contains("text") && o["text"] == button) return "click " + sessions::centre_of(o["rect"]) + "\n";
        ADD_FAILURE() << "no button " << button << " in " << alert["dialog"].dump();
        return "";
    }

    sessions::session s;
    fat_image image{s.put_scratch_file("keep", "").parent_path() / "GAME.IMA", {"fat12_720k", 720, 0}, "GAMES"};
};

TEST_F(disk_image_session, an_image_is_a_diskette_whose_window_shows_its_files) {
    json desk = desktop();
    std::string open = click_on_label_starting(desk, "Diskette", 2);
    sessions::outcome out = s.run(open + "dump open.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& windows = out.dump("open.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], " A:\\ ");
    EXPECT_EQ(windows[0]["info"], "8 bytes in 2 items");
}

TEST_F(disk_image_session, format_writes_a_fresh_file_system_on_the_image) {
    json desk = desktop();
    std::string ask = click_on_label_starting(desk, "Diskette") + choose(desk, file_title, format_item);
    sessions::outcome asked = s.run(ask + "dump alert.json\nkey Enter\n");
    ASSERT_EQ(asked.exit_code, 0) << asked.summary();
    sessions::outcome out = s.run(ask + press(asked.dump("alert.json"), "Format") + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    ASSERT_EQ(after["launches"].size(), 1u) << after["launches"].dump();
    EXPECT_EQ(after["launches"][0]["tail"], " A:");
    EXPECT_TRUE(after["dialog"].is_null()) << sessions::dialog_text(after);
    EXPECT_EQ(verdict(image.check()), "clean");
    std::string listing = image.mtools("mdir", "::/").output;
    EXPECT_NE(listing.find("No files"), std::string::npos) << listing;
    EXPECT_EQ(fs::file_size(image.path()), 737280u);
}

TEST_F(disk_image_session, a_blank_image_is_made_from_the_command_line) {
    fs::path blank = image.path().parent_path() / "NEW.IMA";
    s.add_diskette_image({});
    s.options = {"--drive", "A=" + blank.string() + ",diskette,size=360K"};
    sessions::outcome out = s.run("dump desk.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    ASSERT_TRUE(fs::exists(blank));
    EXPECT_EQ(fs::file_size(blank), 368640u);
    EXPECT_EQ(verdict(host::testing::run_tool("fsck.fat -n " + host::testing::shell_quoted(blank.string()))), "clean");
    // Given again, the image is there and is used as it is.
    sessions::outcome again = s.run("dump desk.json\n");
    EXPECT_EQ(again.exit_code, 0) << again.summary();
}

}  // namespace
