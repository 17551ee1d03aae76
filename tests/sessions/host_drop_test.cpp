// Files and folders dropped on the window from the host's file manager (the
// script's drop line stands for SDL's drop events): copied onto a window,
// a folder item or a disk icon with the copy engine's confirmation, host
// names that DOS shows as aliases kept on the host, and refused onto the
// trash, the empty desktop, and for what cannot be copied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "session_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class host_drop_test : public ::testing::Test {
protected:
    void SetUp() override {
        s.add_diskette();
        s.make_folder('C', "LETTERS");
        // The user's own files, outside every drive.
        outside = s.put_scratch_file("home/report.txt", "annual report").parent_path();
        std::ofstream(outside / "my letter.txt") << "dear sir";
        fs::create_directories(outside / "old letters" / "1989");
        std::ofstream(outside / "old letters" / "1989" / "may.txt") << "may";
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    const json& icon(const std::string& label) const {
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"] == label) return o;
        static const json none = json::object({{"rect", {0, 0, 0, 0}}});
        ADD_FAILURE() << "no icon " << label;
        return none;
    }
    std::string open_hard_disk() const { return "click " + sessions::centre_of(icon("Hard disk")["rect"]) + " 2\n"; }
    std::string path(const std::string& name) const { return "\"" + (outside / name).string() + "\""; }
    // The dialog up now: its kind and tree, or "none".
    static std::string dialog_of(const json& dump) {
        if (dump["dialog"].is_null()) return "none";
        return dump["dialog"]["kind"].get<std::string>() + " " +
               (dump["dialog"]["tree"].is_null() ? std::string("-")
                                                 : std::to_string(dump["dialog"]["tree"].get<int>()));
    }

    sessions::session s;
    fs::path outside;
    json desk;
};

TEST_F(host_drop_test, files_and_folders_dropped_on_a_window_are_copied_into_its_folder) {
    // Open C:, then drop two files and a folder on the window's background.
    sessions::outcome opened = s.run(open_hard_disk() + "dump open.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& window = opened.dump("open.json")["windows"][0];
    const int x = window["work"][0].get<int>() + window["work"][2].get<int>() - 20;
    const int y = window["work"][1].get<int>() + window["work"][3].get<int>() - 12;
    sessions::outcome out = s.run(open_hard_disk() + "drop " + std::to_string(x) + " " + std::to_string(y) + " " +
                                  path("report.txt") + " " + path("my letter.txt") + " " + path("old letters") +
                                  "\ndump asked.json\nkey Enter\ndump done.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // The copy confirmation counts what was dropped: three files, two folders.
    const json& asked = out.dump("asked.json");
    EXPECT_EQ(dialog_of(asked), "dialog 9") << sessions::dialog_text(asked);
    EXPECT_EQ(s.read_file('C', "report.txt").value_or("-"), "annual report");
    // A host name DOS shows as an alias keeps its name on the host.
    EXPECT_EQ(s.read_file('C', "my letter.txt").value_or("-"), "dear sir");
    EXPECT_FALSE(fs::exists(s.drive_folder('C') / "MYLETT~1.TXT"));
    EXPECT_EQ(s.read_file('C', "old letters/1989/may.txt").value_or("-"), "may");
    // The originals stay as they were.
    EXPECT_EQ(sessions::read_whole(outside / "my letter.txt"), "dear sir");
    // The window shows what came.
    const json& done = out.dump("done.json");
    EXPECT_EQ(dialog_of(done), "none");
    std::string labels;
    for (const json& o : done["tree"])
        if (o.contains("label")) labels += o["label"].get<std::string>() + " ";
    EXPECT_NE(labels.find("MYLETT~1.TXT"), std::string::npos) << labels;
    EXPECT_NE(labels.find("OLDLET~1"), std::string::npos) << labels;
}

// A drop made while a dialog waits is not lost: it waits in turn, and once
// the dialog is closed it is copied as any drop, after its confirmation.
TEST_F(host_drop_test, a_drop_made_while_a_dialog_is_open_is_copied_once_it_is_closed) {
    constexpr int desk_title = 3, about_item = 9;
    sessions::outcome opened = s.run(open_hard_disk() + "dump open.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& window = opened.dump("open.json")["windows"][0];
    const int x = window["work"][0].get<int>() + window["work"][2].get<int>() - 20;
    const int y = window["work"][1].get<int>() + window["work"][3].get<int>() - 12;
    sessions::outcome out = s.run(open_hard_disk() + sessions::choose_in_menu(desk["menu"], desk_title, about_item) +
                                  "drop " + std::to_string(x) + " " + std::to_string(y) + " " + path("report.txt") +
                                  "\ndump during.json\nkey Enter\ndump asked.json\nkey Enter\ndump done.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(dialog_of(out.dump("during.json")), "dialog 4");
    EXPECT_EQ(dialog_of(out.dump("asked.json")), "dialog 9") << sessions::dialog_text(out.dump("asked.json"));
    EXPECT_EQ(s.read_file('C', "report.txt").value_or("-"), "annual report");
    EXPECT_EQ(dialog_of(out.dump("done.json")), "none");
}

TEST_F(host_drop_test, a_drop_on_a_folder_item_or_a_disk_icon_goes_into_it) {
    sessions::outcome opened = s.run(open_hard_disk() + "dump open.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    std::string letters;
    for (const json& o : opened.dump("open.json")["tree"])
        if (o.contains("label") && o["label"] == "LETTERS") letters = sessions::centre_of(o["rect"]);
    ASSERT_FALSE(letters.empty());
    sessions::outcome out = s.run(open_hard_disk() + "drop " + letters + " " + path("report.txt") + "\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // The desktop as it came up, no window over its icons.
    out =
        s.run("drop " + sessions::centre_of(icon("Diskette")["rect"]) + " " + path("my letter.txt") + "\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(s.read_file('C', "LETTERS/report.txt").value_or("-"), "annual report");
    EXPECT_FALSE(fs::exists(s.drive_folder('C') / "report.txt"));
    EXPECT_EQ(s.read_file('A', "my letter.txt").value_or("-"), "dear sir");
}

TEST_F(host_drop_test, more_than_the_diskette_holds_is_reported_and_leaves_no_part_behind) {
    // The diskette holds 1.44 MB; the second file does not fit after the first.
    std::ofstream(outside / "first.bin") << std::string(1000000, 'a');
    std::ofstream(outside / "second.bin") << std::string(600000, 'b');
    sessions::outcome out = s.run("drop " + sessions::centre_of(icon("Diskette")["rect"]) + " " + path("first.bin") +
                                  " " + path("second.bin") + "\nkey Enter\ndump full.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& full = out.dump("full.json");
    EXPECT_EQ(dialog_of(full), "alert -") << sessions::dialog_text(full);
    EXPECT_NE(sessions::dialog_text(full).find("full"), std::string::npos) << sessions::dialog_text(full);
    EXPECT_EQ(fs::file_size(s.drive_folder('A') / "first.bin"), 1000000u);
    EXPECT_FALSE(fs::exists(s.drive_folder('A') / "second.bin"));
    EXPECT_FALSE(fs::exists(s.drive_folder('A') / "SECOND.BIN"));
}

TEST_F(host_drop_test, more_items_than_the_desktop_can_list_are_refused_not_copied_in_part) {
    std::string many;
    for (int i = 0; i < 401; ++i) {
        const std::string name = "F" + std::to_string(i) + ".TXT";
        std::ofstream(outside / name) << i;
        many += " " + path(name);
    }
    sessions::outcome out =
        s.run("drop " + sessions::centre_of(icon("Diskette")["rect"]) + many + "\ndump refused.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& refused = out.dump("refused.json");
    EXPECT_EQ(dialog_of(refused), "alert -") << sessions::dialog_text(refused);
    EXPECT_NE(sessions::dialog_text(refused).find("dropped"), std::string::npos) << sessions::dialog_text(refused);
    EXPECT_TRUE(fs::is_empty(s.drive_folder('A')));
}

TEST_F(host_drop_test, the_trash_the_empty_desktop_and_what_cannot_be_copied_are_refused) {
    fs::create_symlink(outside / "report.txt", outside / "link.txt");
    struct row {
        const char* what;
        std::string drop;
    } rows[] = {
        {"on the trash", "drop " + sessions::centre_of(icon("Trash")["rect"]) + " " + path("report.txt")},
        {"on the empty desktop", "drop 320 300 " + path("report.txt")},
        {"a link, on a disk", "drop " + sessions::centre_of(icon("Hard disk")["rect"]) + " " + path("link.txt")},
        {"something gone, on a disk",
         "drop " + sessions::centre_of(icon("Hard disk")["rect"]) + " " + path("gone.txt")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sessions::outcome out = s.run(r.drop + "\ndump refused.json\nkey Enter\ndump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_EQ(dialog_of(out.dump("refused.json")).substr(0, 5), "alert")
            << sessions::dialog_text(out.dump("refused.json"));
        EXPECT_EQ(dialog_of(out.dump("after.json")), "none");
        EXPECT_FALSE(fs::exists(s.drive_folder('C') / "report.txt"));
        EXPECT_FALSE(fs::exists(s.drive_folder('C') / "LINK.TXT"));
        EXPECT_EQ(sessions::read_whole(outside / "report.txt"), "annual report");
    }
}

// A dropped folder holding links: one to a file inside it is copied as a
// link, one leading out of the folder (out of the drop's drive) is left
// out and named.
TEST_F(host_drop_test, links_in_a_dropped_folder_are_copied_as_links_or_left_out) {
    fs::create_symlink("1989/may.txt", outside / "old letters" / "latest");
    fs::create_symlink("../report.txt", outside / "old letters" / "report");
    sessions::outcome out = s.run("drop " + sessions::centre_of(icon("Hard disk")["rect"]) + " " + path("old letters") +
                                  "\nkey Enter\ndump alert.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::string alert = sessions::alert_text(out.dump("alert.json"));
    EXPECT_NE(alert.find("1 items could not be copied"), std::string::npos) << alert;
    const fs::path copy = s.drive_folder('C') / "old letters";
    EXPECT_EQ(s.read_file('C', "old letters/1989/may.txt").value_or("-"), "may");
    EXPECT_EQ(fs::read_symlink(copy / "latest"), "1989/may.txt");
    EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "report")));
    EXPECT_EQ(sessions::read_whole(outside / "report.txt"), "annual report");
}

}  // namespace
