// Start-up, the event loop and shutdown of the real program: the desktop
// that comes up from the default configuration, Quit, and the desktop
// carried across a restart of the shell by the shell buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::centre_of;
using sessions::choose_in_menu;
using sessions::object_numbered;

class startup_test : public ::testing::Test {
protected:
    sessions::session s;

    // The dump of the desktop as it comes up, before anything is pressed.
    json first_desktop() {
        sessions::outcome out = s.run("dump desk.json\n");
        EXPECT_EQ(out.exit_code, 0) << out.summary();
        return out.dump("desk.json");
    }

    static const json* icon_labelled(const json& tree, const std::string& label) {
        for (const json& o : tree)
            if (o.contains("label") && o["label"] == label) return &o;
        return nullptr;
    }
};

TEST_F(startup_test, the_desktop_comes_up_with_menu_bar_disks_and_trash_on_the_grid) {
    sessions::outcome out = s.run("dump desk.json\nsnap desk.png\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& desk = out.dump("desk.json");

    // The four titles of the menu bar, none open, and the view menu's check
    // marks on icons and sort by name.
    const json& menu = desk["menu"];
    ASSERT_EQ(menu["titles"].size(), 4u);
    for (int title = 3; title <= 6; ++title) {
        const json* t = object_numbered(menu["titles"], title);
        ASSERT_NE(t, nullptr) << title;
        EXPECT_FALSE((*t)["text"].get<std::string>().empty()) << title;
    }
    EXPECT_TRUE(menu["open"].is_null());
    for (int item : {29, 32}) {
        const json* i = object_numbered(menu["items"], item);
        ASSERT_NE(i, nullptr);
        EXPECT_TRUE((*i)["checked"]) << item;
    }
    // Nothing is selected and no window is open: Open and Close are off,
    // Quit is on.
    EXPECT_FALSE((*object_numbered(menu["items"], 18))["enabled"]);
    EXPECT_FALSE((*object_numbered(menu["items"], 22))["enabled"]);
    EXPECT_TRUE((*object_numbered(menu["items"], 27))["enabled"]);

    // The tree given as desktop: the root, the desktop background under it
    // covering the screen, and the three icons of the configuration on it.
    const json& tree = desk["tree"];
    const json* root = object_numbered(tree, 0);
    const json* background = object_numbered(tree, 1);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ((*background)["parent"], 0);
    EXPECT_EQ((*background)["rect"], (*root)["rect"]);
    EXPECT_EQ((*root)["rect"], json::array({0, 0, desk["screen"]["w"], desk["screen"]["h"]}));
    EXPECT_TRUE(desk["windows"].empty());

    const json* hard_disk = icon_labelled(tree, "Hard disk");
    const json* diskette = icon_labelled(tree, "Diskette");
    const json* trash = icon_labelled(tree, "Trash");
    ASSERT_NE(hard_disk, nullptr);
    ASSERT_NE(diskette, nullptr);
    ASSERT_NE(trash, nullptr);
    for (const json* icon : {hard_disk, diskette, trash}) {
        EXPECT_EQ((*icon)["parent"], 1);
        EXPECT_EQ((*icon)["state"], 0);  // no window-item bit, nothing selected
        EXPECT_GE((*icon)["object"].get<int>(), 6);
    }
    // Grid column 0, rows 0 and 1, both below the menu bar; the trash's far
    // place (7F, 7F) is held to the last cell, at the bottom right.
    const json& a = (*hard_disk)["rect"];
    const json& b = (*diskette)["rect"];
    const json& t = (*trash)["rect"];
    EXPECT_EQ(a[0], b[0]);
    EXPECT_LT(a[1].get<int>(), b[1].get<int>());
    EXPECT_GT(a[1].get<int>(), 0);
    EXPECT_GT(t[0].get<int>(), desk["screen"]["w"].get<int>() / 2);
    EXPECT_GT(t[1].get<int>(), desk["screen"]["h"].get<int>() / 2);
    EXPECT_LE(t[0].get<int>() + t[2].get<int>(), desk["screen"]["w"].get<int>());
    EXPECT_LE(t[1].get<int>() + t[3].get<int>(), desk["screen"]["h"].get<int>());

    // The frame shows them: the icons' cells hold dark pixels of image and
    // label, and the menu bar its titles.
    const sessions::frame_probe& frame = out.frame("desk.png");
    ASSERT_TRUE(frame.valid());
    for (const json* icon : {hard_disk, diskette, trash}) {
        const json& r = (*icon)["rect"];
        sessions::box cell{r[0], r[1], r[2], r[3]};
        EXPECT_GT(frame.count(cell, sessions::black), 20) << (*icon)["label"];
    }
    const json& file_title = (*object_numbered(menu["titles"], 4))["rect"];
    EXPECT_GT(frame.count({file_title[0], file_title[1], file_title[2], file_title[3]}, sessions::black), 10);
}

TEST_F(startup_test, fonts_kept_by_one_start_draw_the_same_desktop_at_the_next) {
    sessions::outcome built = s.run("snap desk.png\n");
    ASSERT_EQ(built.exit_code, 0) << built.summary();
    const std::filesystem::path kept = s.data_folder() / ".cache" / "korvane" / "screen-fonts";
    ASSERT_TRUE(std::filesystem::exists(kept));
    ASSERT_TRUE(built.frame("desk.png").valid());
    sessions::outcome from_kept = s.run("snap desk.png\n");
    ASSERT_EQ(from_kept.exit_code, 0) << from_kept.summary();
    EXPECT_EQ(from_kept.frame("desk.png").differences(built.frame("desk.png")), "");

    // A damaged file: the fonts are built again, and kept whole.
    std::ofstream(kept, std::ios::trunc) << "damaged";
    sessions::outcome rebuilt = s.run("snap desk.png\n");
    ASSERT_EQ(rebuilt.exit_code, 0) << rebuilt.summary();
    EXPECT_EQ(rebuilt.frame("desk.png").differences(built.frame("desk.png")), "");
    EXPECT_GT(std::filesystem::file_size(kept), 256u * 24);
}

TEST_F(startup_test, quit_ends_the_program_with_exit_code_0_and_leaves_the_file_alone) {
    json desk = first_desktop();
    std::optional<std::string> before = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(before.has_value());

    // Quit, then a dump the program never reaches.
    sessions::outcome out = s.run(choose_in_menu(desk["menu"], 4, 27) + "dump late.json\n");
    EXPECT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_FALSE(out.timed_out);
    EXPECT_EQ(out.dumps.count("late.json"), 0u);
    EXPECT_EQ(s.read_file('C', "KORVANE/KORVANE.INF"), before);  // only Save desktop writes it
}

TEST_F(startup_test, a_restart_finds_the_desktop_in_the_shell_buffer) {
    json desk = first_desktop();
    const json* hard_disk = icon_labelled(desk["tree"], "Hard disk");
    ASSERT_NE(hard_disk, nullptr);
    s.put_file('C', "LETTERS/BANK.TXT", "Dear Sir");

    // Open C: in a window, then hand the command interpreter to the window
    // services: the shell ends, the program is recorded and the shell starts
    // again, fresh, with what its shutdown left in the shell buffer.
    std::string open_disk = "click " + centre_of((*hard_disk)["rect"]) + " 2\n";
    sessions::outcome opened = s.run(open_disk + "dump open.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& with_window = opened.dump("open.json");
    ASSERT_EQ(with_window["windows"].size(), 1u);

    sessions::outcome out = s.run(open_disk + choose_in_menu(with_window["menu"], 6, 42) + "dump again.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& again = out.dump("again.json");
    ASSERT_EQ(again["launches"].size(), 1u) << again["launches"];

    // The configuration text the first run handed over at its shutdown.
    std::string buffer = again["shell_buffer"];
    EXPECT_EQ(buffer.rfind("#E", 0), 0u) << buffer;
    EXPECT_NE(buffer.find("#M"), std::string::npos);
    EXPECT_NE(buffer.find("#T"), std::string::npos);
    EXPECT_NE(buffer.find("C:\\*.*@"), std::string::npos) << buffer;
    EXPECT_EQ(buffer.find('\0'), std::string::npos);

    // The restarted shell shows the same desktop and reopened the window.
    ASSERT_EQ(again["windows"].size(), 1u);
    EXPECT_EQ(again["windows"][0]["title"], with_window["windows"][0]["title"]);
    // The outline travels in whole character cells (8 x 16 here); the
    // window that came from an empty slot lies on that grid already.
    EXPECT_EQ(again["windows"][0]["outline"], with_window["windows"][0]["outline"]);
    EXPECT_NE(icon_labelled(again["tree"], "Hard disk"), nullptr);
    EXPECT_NE(icon_labelled(again["tree"], "Trash"), nullptr);
    EXPECT_EQ(again["menu"]["titles"], with_window["menu"]["titles"]);
}

TEST_F(startup_test, windows_opened_from_empty_slots_keep_place_and_size_across_a_restart) {
    s.add_diskette();
    json desk = first_desktop();
    const json* hard_disk = icon_labelled(desk["tree"], "Hard disk");
    const json* diskette = icon_labelled(desk["tree"], "Diskette");
    ASSERT_NE(hard_disk, nullptr);
    ASSERT_NE(diskette, nullptr);
    // The first window covers most of the diskette icon; the left end of
    // its label stays in view.
    const json& cell = (*diskette)["rect"];
    const std::string open_both = "click " + centre_of((*hard_disk)["rect"]) + " 2\nclick " +
                                  std::to_string(cell[0].get<int>() + 2) + " " +
                                  std::to_string(cell[1].get<int>() + cell[3].get<int>() - 4) + " 2\n";
    sessions::outcome opened = s.run(open_both + "dump open.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& before = opened.dump("open.json")["windows"];
    ASSERT_EQ(before.size(), 2u) << before;

    sessions::outcome out =
        s.run(open_both + choose_in_menu(opened.dump("open.json")["menu"], 6, 42) + "dump again.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("again.json")["windows"];
    ASSERT_EQ(after.size(), 2u) << after;
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(before[i]["title"].get<std::string>());
        EXPECT_EQ(after[i]["title"], before[i]["title"]);
        EXPECT_EQ(after[i]["outline"], before[i]["outline"]);
    }
}

}  // namespace
