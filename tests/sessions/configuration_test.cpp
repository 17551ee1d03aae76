// The configuration text with the real program: a desktop laid out by the
// user's own KORVANE.INF on the low screen, and Save desktop writing that
// text back to the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::centre_of;
using sessions::object_numbered;

const json* icon_labelled(const json& tree, const std::string& label) {
    for (const json& o : tree)
        if (o.contains("label") && o["label"] == label) return &o;
    return nullptr;
}

class configuration_test : public ::testing::Test {
protected:
    void SetUp() override {
        s.put_file('C', "KORVANE/KORVANE.INF",
                   "; my desktop\r\n"
                   "#E1A00\r\n"
                   "#M0000"
                   "00FF C System@ @\r\n"
                   "#M0201"
                   "01FF b Floppy@ @\r\n"  // a lower-case drive letter
                   "#T0304"
                   "02FF   Bin@ @\r\n"
                   "#F0405 EDIT.EXE@*.TXT@\r\n"
                   "\x1A");
    }
    sessions::session s;
};

TEST_F(configuration_test, the_users_text_places_the_icons_on_the_grid_of_the_low_screen) {
    s.options = {"--screen", "640x200x2"};
    sessions::outcome out = s.run("dump desk.json\nsnap desk.png\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& desk = out.dump("desk.json");
    EXPECT_EQ(desk["sound"], false);  // the E line's sound byte 00

    const json* system = icon_labelled(desk["tree"], "System");
    const json* floppy = icon_labelled(desk["tree"], "Floppy");
    const json* bin = icon_labelled(desk["tree"], "Bin");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(floppy, nullptr);
    ASSERT_NE(bin, nullptr);
    // Icons of 32 x 16 in cells of 96 x 26; on 640 x 200 the steps are 106
    // (no extra gap at 300 lines or fewer) and 31, the desktop starting
    // below the 11-pixel menu bar.
    const json& a = (*system)["rect"];
    ASSERT_EQ(a[2], 96);
    ASSERT_EQ(a[3], 26);
    EXPECT_EQ(a[0], 0);
    const int top = a[1];
    EXPECT_EQ(top, 11);
    EXPECT_EQ((*floppy)["rect"][0], 212);
    EXPECT_EQ((*floppy)["rect"][1], top + 31);
    EXPECT_EQ((*bin)["rect"][0], 318);
    EXPECT_EQ((*bin)["rect"][1], top + 4 * 31 + 3);  // lower half: the 3 leftover rows of pixels
    const sessions::frame_probe& frame = out.frame("desk.png");
    ASSERT_TRUE(frame.valid());
    for (const json* icon : {system, floppy, bin}) {
        const json& r = (*icon)["rect"];
        EXPECT_GT(frame.count({r[0], r[1], r[2], r[3]}, sessions::black), 20) << (*icon)["label"];
    }
}

TEST_F(configuration_test, save_desktop_writes_the_text_back_to_the_file) {
    sessions::outcome first = s.run("dump desk.json\n");
    ASSERT_EQ(first.exit_code, 0) << first.summary();
    const json& menu = first.dump("desk.json")["menu"];
    const json* title = object_numbered(menu["titles"], 6);
    const json* save = object_numbered(menu["items"], 41);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(save, nullptr);

    sessions::outcome out =
        s.run("move " + centre_of((*title)["rect"]) + "\nclick " + centre_of((*save)["rect"]) + "\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::optional<std::string> file = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(file.has_value());
    const std::string& text = *file;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\x1A');
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_EQ(text.rfind("#E1A00\r\n", 0), 0u) << text;
    // The registry in the order of the lines read, at the same grid places,
    // the drive letter upper case; the built-in lines and the comment are gone.
    const std::size_t m1 = text.find("#M000000FF C System@ @\r\n");
    const std::size_t m2 = text.find("#M020101FF B Floppy@ @\r\n");
    const std::size_t t = text.find("#T030402FF   Bin@ @\r\n");
    const std::size_t f = text.find("#F0405 EDIT.EXE@ *.TXT@\r\n");
    ASSERT_NE(m1, std::string::npos) << text;
    ASSERT_NE(m2, std::string::npos) << text;
    ASSERT_NE(t, std::string::npos) << text;
    ASSERT_NE(f, std::string::npos) << text;
    EXPECT_LT(m1, m2);
    EXPECT_LT(m2, t);
    EXPECT_LT(t, f);
    EXPECT_EQ(text.find("my desktop"), std::string::npos);
    EXPECT_EQ(text.find("*.COM"), std::string::npos);
    EXPECT_EQ(text.find("#W00000000000000 @\r\n"), text.find("#W"));  // four empty slots
}

}  // namespace

namespace {

// The desktop of a first start: a disk icon for every drive given, the
// diskettes with the diskette's picture, each opening its own folder.
TEST(first_desktop, every_mapped_drive_has_a_disk_icon_that_opens_it) {
    sessions::session s;
    s.add_diskette();
    std::filesystem::path d = s.put_scratch_file("d/NOTE.TXT", "hello").parent_path();
    std::filesystem::path b = s.put_scratch_file("b/DISK.TXT", "x").parent_path();
    s.options = {"--drive", "D=" + d.string(), "--drive", "B=" + b.string() + ",diskette"};
    sessions::outcome first = s.run("dump desk.json\n");
    ASSERT_EQ(first.exit_code, 0) << first.summary();
    const json& tree = first.dump("desk.json")["tree"];
    const json* disk_d = icon_labelled(tree, "Disk D");
    const json* disk_b = icon_labelled(tree, "Diskette B");
    ASSERT_TRUE(disk_d && disk_b) << tree.dump();
    ASSERT_TRUE(icon_labelled(tree, "Hard disk") && icon_labelled(tree, "Diskette"));
    // B: has the diskette's picture (icon 01), as A: has; D: the hard
    // disk's (00). They follow A: down the first column.
    std::optional<std::string> inf = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(inf);
    EXPECT_NE(inf->find("#M000201FF B Diskette B@ @\r\n#M000300FF D Disk D@ @\r\n#T"), std::string::npos) << *inf;

    sessions::outcome opened = s.run("click " + centre_of((*disk_d)["rect"]) + " 2\ndump d.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& windows = opened.dump("d.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], " D:\\ ");
    EXPECT_EQ(windows[0]["info"], "5 bytes in 1 items");
}

}  // namespace
