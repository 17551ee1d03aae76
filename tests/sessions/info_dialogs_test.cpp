// New folders and the information dialogs in the real program, on
// temporary drives: the folder made on the host and listed by every window
// that shows its folder, a taken name asked again, a name a DOS disk cannot
// hold refused; a file's fields, its rename and read-only attribute on the
// host, a rename onto a taken name refused; the counts of a folder and of a
// diskette with its label and free bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alert_says.h"
#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::labelled;
namespace fs = std::filesystem;

constexpr int file_title = 4, show_info = 19, new_folder = 21;
// 31 December 1999, 23:59:30 UTC.
constexpr std::time_t last_minute_of_1999 = 946684770;

class info_dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Dates are shown in local time: make it the same everywhere.
        s.environment.push_back({"TZ", "UTC"});
    }

    // The desktop as the files put so far bring it up.
    void start() {
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    sessions::session s;
    json desk;

    static std::string click(const json& dump, const std::string& label, int clicks = 1) {
        const json* o = labelled(dump, label);
        if (!o) return "# no item " + label + "\n";
        return "click " + sessions::centre_of((*o)["rect"]) + " " + std::to_string(clicks) + "\n";
    }
    std::string choose(int item) const { return sessions::choose_in_menu(desk["menu"], file_title, item); }
    // Drive C:'s window as it opens, in c_window, to aim at its items.
    void open_c() {
        sessions::outcome opened = s.run(click(desk, "Hard disk", 2) + "dump c.json\n");
        ASSERT_EQ(opened.exit_code, 0) << opened.summary();
        c_window = opened.dump("c.json");
    }
    // Runs `script` once drive C:'s window is open.
    sessions::outcome in_c(const std::string& script) {
        sessions::outcome out = s.run(click(desk, "Hard disk", 2) + script);
        EXPECT_EQ(out.exit_code, 0) << out.summary();
        return out;
    }
    json c_window;

    static const json& dialog(const json& dump) { return dump["dialog"]; }
    // The text of object n of the dialog on screen, trailing blanks cut.
    static std::string field(const json& dump, int n) {
        const json* o = dialog(dump).is_object() ? sessions::object_numbered(dialog(dump)["objects"], n) : nullptr;
        if (!o || !(*o)["text"].is_string()) return "<no object " + std::to_string(n) + ">";
        std::string t = (*o)["text"];
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }
    // The texts of those objects, in the order asked for.
    static std::vector<std::string> fields(const json& dump, std::initializer_list<int> numbers) {
        std::vector<std::string> texts;
        for (int n : numbers) texts.push_back(field(dump, n));
        return texts;
    }
    // The names on drive C: but its system folder.
    std::vector<std::string> names_on_c() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(s.drive_folder('C')))
            if (e.path().filename() != "KORVANE") names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string object_centre(const json& dump, int n) {
        const json* o = dialog(dump).is_object() ? sessions::object_numbered(dialog(dump)["objects"], n) : nullptr;
        return o ? sessions::centre_of((*o)["rect"]) : "0 0";
    }
    // The labels of the items of window i (0 the bottom one) of a dump.
    static std::vector<std::string> labels_in(const json& dump, std::size_t i) {
        std::vector<std::string> out;
        if (i >= dump["windows"].size()) return out;
        std::vector<int> roots;
        for (const json& o : dump["tree"])
            if (o["parent"] == 0 && o["object"].get<int>() >= 2) roots.push_back(o["object"]);
        if (i >= roots.size()) return out;
        for (const json& o : dump["tree"])
            if (o["parent"] == roots[i] && o.contains("label")) out.push_back(o["label"]);
        return out;
    }
    static bool has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    bool read_only_on_host(const std::string& name) const {
        struct stat st {};
        return ::stat((s.drive_folder('C') / name).c_str(), &st) == 0 && !(st.st_mode & S_IWUSR);
    }
};

TEST_F(info_dialogs, a_new_folder_is_made_on_the_host_and_listed_by_every_window_of_its_folder) {
    s.put_file('C', "README.TXT", "hello");
    start();
    // A second window of C: shows the same folder, once the first is moved
    // off the disk's icon.
    open_c();
    const json& outline = c_window["windows"][0]["outline"];
    std::string title_bar = std::to_string(outline[0].get<int>() + outline[2].get<int>() / 2) + " " +
                            std::to_string(outline[1].get<int>() + 8);
    sessions::outcome out = in_c("drag " + title_bar + " 420 250\n" + click(desk, "Hard disk", 2) + "dump two.json\n" +
                                 choose(new_folder) + "dump ask.json\ntype newdir\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.dump("two.json")["windows"].size(), 2u) << "a second window of C: did not open";
    EXPECT_EQ(dialog(out.dump("ask.json"))["tree"], 12);
    EXPECT_EQ(field(out.dump("ask.json"), 2), "");
    EXPECT_TRUE(fs::is_directory(s.drive_folder('C') / "NEWDIR"));
    const json& after = out.dump("after.json");
    EXPECT_TRUE(dialog(after).is_null());
    EXPECT_TRUE(has(labels_in(after, 0), "NEWDIR"));
    EXPECT_TRUE(has(labels_in(after, 1), "NEWDIR"));
}

TEST_F(info_dialogs, a_taken_name_shows_alert_27_and_its_second_button_asks_again) {
    s.make_folder('C', "LETTERS");
    start();
    // Enter answers the alert with its default, button 2.
    sessions::outcome out = in_c(choose(new_folder) +
                                 "type letters\nkey Enter\ndump alert.json\nkey Enter\n"
                                 "dump again.json\ntype other\nkey Enter\ndump after.json\n");
    EXPECT_TRUE(sessions::alert_says(out.dump("alert.json"), "name is taken"));
    EXPECT_EQ(dialog(out.dump("again.json"))["tree"], 12);
    EXPECT_EQ(field(out.dump("again.json"), 2), "");
    EXPECT_TRUE(fs::is_directory(s.drive_folder('C') / "OTHER"));
    EXPECT_TRUE(dialog(out.dump("after.json")).is_null());
}

TEST_F(info_dialogs, a_name_a_dos_disk_cannot_hold_is_refused_not_made_under_another_name) {
    start();
    // "a." then "x" before the "A": the field holds "XA" and a blank where
    // the type goes, which field_to_name would make "XA. ".
    sessions::outcome out = in_c(choose(new_folder) +
                                 "type a.\nkey Home\ntype x\nkey Enter\ndump alert.json\n"
                                 "key Enter\ndump again.json\nkey Escape\ntype ok\nkey Enter\n");
    EXPECT_TRUE(sessions::alert_says(out.dump("alert.json"), "cannot hold that name"));
    EXPECT_EQ(dialog(out.dump("again.json"))["tree"], 12);
    EXPECT_EQ(names_on_c(), std::vector<std::string>{"OK"});
}

// Too deep for a window: eight folders below the root, or a folder whose
// search path would pass the 67 characters a window's path holds.
TEST_F(info_dialogs, a_folder_too_deep_or_too_long_for_a_window_shows_alert_31) {
    struct deep_case {
        std::vector<std::string> chain;  // each folder holds the next one only
        const char* name;                // typed into the dialog, if it comes
        const char* title;
    } cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7", "8"}, "", " C:\\1\\2\\3\\4\\5\\6\\7\\8\\ "},
        {{"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE", "FFFFFFFF"},
         "gggggggg.ggg",
         " C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\ "},
    };
    for (const deep_case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string path;
        for (const std::string& folder : c.chain) path += folder + "/";
        s.make_folder('C', path);
        start();
        open_c();
        // Below the first folder every folder holds one folder, in the first cell.
        std::string script = click(c_window, c.chain[0], 2);
        json inside = in_c(script + "dump in.json\n").dump("in.json");
        std::string down = click(inside, c.chain[1], 2);
        for (std::size_t level = 1; level < c.chain.size(); ++level) script += down;
        std::string answer = *c.name ? std::string("type ") + c.name + "\nkey Enter\n" : "";
        sessions::outcome out =
            in_c(script + "dump deep.json\n" + choose(new_folder) + answer + "dump alert.json\nkey Enter\n");
        ASSERT_EQ(out.dump("deep.json")["windows"][0]["title"], c.title);
        EXPECT_TRUE(sessions::alert_says(out.dump("alert.json"), "nested"));
        fs::path last = s.drive_folder('C') / path;
        EXPECT_TRUE(fs::is_empty(last)) << "a folder was made in " << last;
        fs::remove_all(s.drive_folder('C') / c.chain[0]);
    }
}

TEST_F(info_dialogs, file_information_shows_the_fields_and_renames_the_host_file) {
    s.put_file('C', "README.TXT", "hello");
    fs::path readme = s.drive_folder('C') / "README.TXT";
    const struct timespec times[2] = {{last_minute_of_1999, 0}, {last_minute_of_1999, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, readme.c_str(), times, 0), 0);
    start();
    open_c();
    sessions::outcome out = in_c(click(c_window, "README.TXT") + choose(show_info) +
                                 "dump info.json\nkey Escape\ntype notes.txt\nkey Enter\ndump after.json\n");
    const json& info = out.dump("info.json");
    EXPECT_EQ(dialog(info)["tree"], 1);
    // Name, size, date and time.
    EXPECT_EQ(fields(info, {2, 3, 4, 5}), (std::vector<std::string>{"README  TXT", "5", "123199", "1159pm"}));
    EXPECT_EQ(s.read_file('C', "NOTES.TXT"), "hello");
    EXPECT_FALSE(fs::exists(readme));
    EXPECT_TRUE(has(labels_in(out.dump("after.json"), 0), "NOTES.TXT"));
    EXPECT_FALSE(read_only_on_host("NOTES.TXT"));
}

// A host name that differs from the DOS name shows on a line of its own,
// in the screen's characters ('?' for one it lacks) and cut to the line
// with "..."; a name DOS shows as it is hides the line.
TEST_F(info_dialogs, file_information_shows_the_host_name_where_it_differs_from_the_dos_name) {
    constexpr int host_line = 12, hidden_flag = 0x0040;
    struct case_ {
        const char* host;
        const char* shown;  // nullptr: the line is hidden
    } cases[] = {
        {"my letter.txt", "my letter.txt"},
        {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},
        {"readme.txt", "readme.txt"},
        {"a host name far longer than the line.txt", "a host name far longer than ..."},
        {"NOTES.TXT", nullptr},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.host);
        fs::remove_all(s.drive_folder('C'));
        s.put_file('C', c.host, "text");
        start();
        open_c();
        std::string label;
        for (const std::string& l : labels_in(c_window, 0))
            if (l != "KORVANE") label = l;
        sessions::outcome out = in_c(click(c_window, label) + choose(show_info) + "dump info.json\nkey Enter\n");
        const json& info = out.dump("info.json");
        ASSERT_EQ(dialog(info)["tree"], 1);
        const json* line = sessions::object_numbered(dialog(info)["objects"], host_line);
        ASSERT_NE(line, nullptr);
        if (c.shown) {
            EXPECT_EQ(field(info, host_line), c.shown);
            EXPECT_EQ((*line)["flags"].get<int>() & hidden_flag, 0);
        } else {
            EXPECT_NE((*line)["flags"].get<int>() & hidden_flag, 0);
        }
        EXPECT_EQ(s.read_file('C', c.host), "text");
    }
}

TEST_F(info_dialogs, a_rename_onto_a_taken_name_keeps_both_files_and_still_sets_read_only) {
    s.put_file('C', "README.TXT", "hello");
    s.put_file('C', "NOTES.TXT", "notes");
    start();
    open_c();
    sessions::outcome shown = in_c(click(c_window, "README.TXT") + choose(show_info) + "dump info.json\nkey Enter\n");
    std::string read_only_button = object_centre(shown.dump("info.json"), 9);
    sessions::outcome out =
        in_c(click(c_window, "README.TXT") + choose(show_info) + "key Escape\ntype notes.txt\nclick " +
             read_only_button + "\nkey Enter\ndump error.json\nkey Enter\ndump after.json\n");
    // The disk system's error alert, whatever its words.
    EXPECT_EQ(dialog(out.dump("error.json"))["kind"], "alert");
    EXPECT_EQ(s.read_file('C', "README.TXT"), "hello");
    EXPECT_EQ(s.read_file('C', "NOTES.TXT"), "notes");
    EXPECT_TRUE(read_only_on_host("README.TXT"));
    EXPECT_FALSE(read_only_on_host("NOTES.TXT"));
    EXPECT_TRUE(dialog(out.dump("after.json")).is_null());
}

TEST_F(info_dialogs, a_renamed_name_a_dos_disk_cannot_hold_is_refused) {
    s.put_file('C', "A.B", "ab");
    start();
    open_c();
    // "A       B" with an X typed among the blanks: "A  X     B".
    sessions::outcome out = in_c(click(c_window, "A.B") + choose(show_info) +
                                 "key Home\nkey Right\nkey Right\nkey Right\ntype x\nkey Enter\n"
                                 "dump alert.json\nkey Enter\ndump after.json\n");
    EXPECT_TRUE(sessions::alert_says(out.dump("alert.json"), "cannot hold that name"));
    EXPECT_EQ(names_on_c(), std::vector<std::string>{"A.B"});
}

TEST_F(info_dialogs, folder_information_counts_what_the_folder_holds_but_not_itself) {
    s.put_file('C', "DOCS/A.TXT", "aaa");
    s.put_file('C', "DOCS/B.TXT", "bbbbb");
    s.make_folder('C', "DOCS/SUB");
    s.make_folder('C', "EMPTY");
    start();
    open_c();
    sessions::outcome out = in_c(click(c_window, "DOCS") + choose(show_info) + "dump docs.json\nkey Enter\n" +
                                 click(c_window, "EMPTY") + choose(show_info) + "dump empty.json\nkey Enter\n");
    const json& docs = out.dump("docs.json");
    EXPECT_EQ(dialog(docs)["tree"], 3);
    // Name, then the folders, files and bytes it holds.
    EXPECT_EQ(fields(docs, {2, 5, 6, 7}), (std::vector<std::string>{"DOCS", "1", "2", "8"}));
    const json& empty = out.dump("empty.json");
    EXPECT_EQ(fields(empty, {5, 6, 7}), (std::vector<std::string>{"0", "0", "0"}));
}

// The count of a large tree is long work: Escape a second into it stops
// it, and no dialog follows, however long after; left alone it ends in the
// dialog.
TEST_F(info_dialogs, escape_stops_the_count_of_a_large_folder_and_no_dialog_follows) {
    constexpr int folders = 1000;  // a look every eight, each a frame of virtual time
    for (int i = 0; i < folders; ++i) s.make_folder('C', "LARGE/F" + std::to_string(i));
    start();
    open_c();
    const std::string ask = click(c_window, "LARGE") + choose(show_info);
    sessions::outcome stopped = in_c(ask + "key Escape\nwait 10000\ndump after.json\n");
    EXPECT_TRUE(dialog(stopped.dump("after.json")).is_null()) << dialog(stopped.dump("after.json")).dump();
    sessions::outcome counted = in_c(ask + "wait 10000\ndump after.json\nkey Enter\n");
    EXPECT_EQ(dialog(counted.dump("after.json"))["tree"], 3);
    EXPECT_EQ(fields(counted.dump("after.json"), {5}), (std::vector<std::string>{std::to_string(folders)}));
}

// Totals past 2 GiB show as they are; past 4 GiB they stay at the largest
// value the field holds rather than wrap to a small figure.
TEST_F(info_dialogs, totals_of_files_past_2_and_4_gib_show_true_or_capped_never_wrapped) {
    constexpr std::uintmax_t gib = std::uintmax_t(1) << 30;
    s.make_folder('C', "THREE");
    s.make_folder('C', "BOTH");
    const std::pair<const char*, std::uintmax_t> sparse[] = {
        {"THREE/A.DAT", 3 * gib}, {"BOTH/A.DAT", 3 * gib}, {"BOTH/B.DAT", 5 * gib}};
    for (const auto& [name, size] : sparse) {
        const fs::path p = s.drive_folder('C') / name;
        std::ofstream(p).close();
        fs::resize_file(p, size);
    }
    start();
    open_c();
    sessions::outcome out = in_c(click(c_window, "THREE") + choose(show_info) + "dump three.json\nkey Enter\n" +
                                 click(c_window, "BOTH") + choose(show_info) + "dump both.json\nkey Enter\n");
    EXPECT_EQ(field(out.dump("three.json"), 7), "3221225472");
    EXPECT_EQ(field(out.dump("both.json"), 7), "4294967295");
    sessions::outcome on_disk = s.run(click(desk, "Hard disk") + choose(show_info) + "dump disk.json\nkey Enter\n");
    ASSERT_EQ(on_disk.exit_code, 0) << on_disk.summary();
    const json& disk = on_disk.dump("disk.json");
    ASSERT_TRUE(dialog(disk).is_object());
    EXPECT_EQ(dialog(disk)["tree"], 2);
    EXPECT_EQ(field(disk, 6), "4294967295");
}

TEST_F(info_dialogs, disk_information_counts_every_folder_but_the_root_with_label_and_free_bytes) {
    s.add_diskette("WORK");
    s.put_file('A', "ROOT.TXT", std::string(10, 'r'));
    s.put_file('A', "X/F1.TXT", std::string(100, 'f'));
    s.put_file('A', "X/Y/F2.TXT", std::string(600, 'g'));
    s.put_file('A', "Z/H.SYS", "h");
    // Hidden files count too, where the file system keeps the attribute.
    bool hidden = ::setxattr((s.drive_folder('A') / "Z/H.SYS").c_str(), "user.DOSATTRIB", "0x2", 3, 0) == 0;
    start();
    sessions::outcome out = s.run(click(desk, "Diskette") + choose(show_info) + "dump disk.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& disk = out.dump("disk.json");
    EXPECT_EQ(dialog(disk)["tree"], 2);
    // Letter, label, folders, files and bytes.
    EXPECT_EQ(fields(disk, {2, 3, 4, 5, 6}), (std::vector<std::string>{"A", "WORK", "3", "4", "711"}));
    // What a 1.44 MB diskette has free: 2847 clusters of 512 bytes, less
    // one for each folder and the clusters of each file (F2.TXT takes two).
    EXPECT_EQ(field(disk, 7), std::to_string((2847 - 8) * 512));
    if (!hidden) GTEST_LOG_(INFO) << "no extended attributes here: H.SYS was an ordinary file";
}

}  // namespace
