// Drops in the real program, with what they leave on the host drives:
// window items dropped on a folder item, a file item, a window's
// background, a disk icon, the trash and a window's frame; disk icons
// dropped on a window, on another disk and on the trash; and a disk whose
// root cannot be listed whole. Two windows are open: C: at the top, the
// diskette A: below it, the trash beside them.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::labelled;
namespace fs = std::filesystem;

struct point_of {
    int x, y;
};
std::string at(point_of p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
point_of centre(const json& r) {
    return {r[0].get<int>() + r[2].get<int>() / 2, r[1].get<int>() + r[3].get<int>() / 2};
}

// The object of the dialog or alert on screen whose text is `text`.
const json* dialog_object(const json& dump, const std::string& text) {
    if (!dump["dialog"].is_object()) return nullptr;
    for (const json& o : dump["dialog"]["objects"])
        if (o["text"] == text) return &o;
    return nullptr;
}
const json& window_titled(const json& dump, const std::string& title) {
    static const json none = json::object();
    for (const json& w : dump["windows"])
        if (w["title"] == title) return w;
    return none;
}
// Press on `from`, move through the points, release at the last.
std::string drag(point_of from, const std::vector<point_of>& to) {
    std::string script = "move " + at(from) + "\npress\n";
    for (point_of p : to) script += "move " + at(p) + "\n";
    return script + "release\n";
}
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

class drop_test : public ::testing::Test {
protected:
    void SetUp() override {
        prepare(s);
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
        // With the windows open, only the start of the disks' labels shows
        // beside them.
        const json& hard = (*labelled(desk, "Hard disk"))["rect"];
        const json& diskette = (*labelled(desk, "Diskette"))["rect"];
        hard_disk = centre(hard);
        hard_disk_label = {hard[0].get<int>() + 6, hard[1].get<int>() + hard[3].get<int>() - 5};
        diskette_label = {diskette[0].get<int>() + 6, diskette[1].get<int>() + diskette[3].get<int>() - 5};
        trash = centre((*labelled(desk, "Trash"))["rect"]);
        sessions::outcome both = s.run(open_both() + "dump both.json\n");
        ASSERT_EQ(both.exit_code, 0) << both.summary();
        // A:'s window is pulled down by its title bar below C:'s.
        const json& a_outline = both.dump("both.json")["windows"][1]["outline"];
        const point_of title{a_outline[0].get<int>() + a_outline[2].get<int>() / 2, a_outline[1].get<int>() + 9};
        move_a_down = "drag " + at(title) + " " + at({title.x - (a_outline[0].get<int>() - 16), title.y + 218}) + "\n";
        sessions::outcome laid = s.run(two_windows() + "dump two.json\n");
        ASSERT_EQ(laid.exit_code, 0) << laid.summary();
        two = laid.dump("two.json");
        ASSERT_EQ(two["windows"].size(), 2u);
        ASSERT_EQ(two["windows"][1]["title"], " A:\\ ");
        ASSERT_EQ(two["windows"][1]["outline"][1], 250) << "A:'s window below C:'s";
    }

    // C: holds two texts and a folder; the diskette a folder and a note.
    static void prepare(sessions::session& session) {
        session.put_file('C', "A.TXT", "first");
        session.put_file('C', "B.TXT", "second");
        session.make_folder('C', "LETTERS");
        session.add_diskette();
        session.put_file('A', "BOX/INNER.TXT", "inner");
        session.put_file('A', "NOTE.TXT", "note");
    }

    sessions::session s;
    json desk, two;  // the desktop as it comes up; with both windows laid out
    point_of hard_disk{}, hard_disk_label{}, diskette_label{}, trash{};
    std::string move_a_down;

    std::string open_both() const { return "click " + at(hard_disk) + " 2\nclick " + at(diskette_label) + " 2\n"; }
    std::string two_windows() const { return open_both() + move_a_down; }
    point_of on(const std::string& label) const {
        const json* o = labelled(two, label);
        if (!o) {
            ADD_FAILURE() << "no object " << label;
            return {0, 0};
        }
        return centre((*o)["rect"]);
    }
    point_of background(int window) const {
        const json& w = two["windows"][window]["work"];
        return {w[0].get<int>() + w[2].get<int>() - 40, w[1].get<int>() + w[3].get<int>() - 20};
    }
    // Selects `label` in C:'s window and drags it to `to`.
    std::string drag_c_item(const std::string& label, point_of to) const {
        return "click " + at(on(label)) + "\n" + drag(on(label), {{to.x, to.y - 20}, to});
    }
    // Plays `script` to its end, then again with a click on the button
    // named `button` of the dialog the first run ended in, and `after`.
    sessions::outcome answer(sessions::session& session, const std::string& script, const std::string& button,
                             const std::string& after) {
        // The first run ends with the dialog waiting: the program gives up
        // there, having done nothing yet.
        sessions::outcome look = session.run(script + "dump look.json\n");
        const json* b = dialog_object(look.dump("look.json"), button);
        if (!b) {
            ADD_FAILURE() << "no button " << button << " in " << look.dump("look.json")["dialog"].dump();
            return look;
        }
        return session.run(script + "click " + at(centre((*b)["rect"])) + "\n" + after);
    }
};

TEST_F(drop_test, window_items_are_copied_where_they_are_dropped_and_the_windows_show_it) {
    struct row {
        const char* what;
        point_of target;
        const char* copy;  // where the copy lands, below A:'s folder
        const char* info;  // A:'s window afterwards
    };
    const std::vector<row> rows = {
        {"on a folder item: into the folder", on("BOX"), "BOX/A.TXT", "4 bytes in 2 items"},
        {"on a file item: into its window's folder", on("NOTE.TXT"), "A.TXT", "9 bytes in 3 items"},
        {"on the window's background", background(1), "A.TXT", "9 bytes in 3 items"},
        {"on the disk's icon: into its root, and its window shows it", diskette_label, "A.TXT", "9 bytes in 3 items"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sessions::session fresh;
        prepare(fresh);
        // The confirmation shows the counts; Enter is its Copy button.
        sessions::outcome out = fresh.run(two_windows() + drag_c_item("A.TXT", r.target) +
                                          "dump confirm.json\nkey Enter\n" + "dump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 9) << "the copy's confirmation";
        EXPECT_EQ(fresh.read_file('A', r.copy), "first");
        EXPECT_EQ(fresh.read_file('C', "A.TXT"), "first") << "a drop copies, it never moves";
        EXPECT_EQ(fresh.read_file('A', "NOTE.TXT"), "note");
        const json& after = out.dump("after.json");
        EXPECT_TRUE(after["dialog"].is_null());
        EXPECT_EQ(window_titled(after, " A:\\ ")["info"], r.info) << "A:'s window was read again";
        // The source window's selection went with the drop.
        for (const json& o : after["tree"]) {
            if (o["parent"] == 2) {
                EXPECT_EQ(o["state"].get<int>() & 1, 0) << o["label"];
            }
        }
    }
}

TEST_F(drop_test, an_item_dropped_on_the_trash_is_deleted_after_the_confirmation) {
    sessions::outcome out =
        s.run(two_windows() + drag_c_item("A.TXT", trash) + "dump confirm.json\nkey Enter\n" + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 10) << "the delete's confirmation";
    EXPECT_FALSE(fs::exists(s.drive_folder('C') / "A.TXT"));
    EXPECT_EQ(s.read_file('C', "B.TXT"), "second");
    EXPECT_EQ(labelled(out.dump("after.json"), "A.TXT"), nullptr) << "C:'s window was read again";
    EXPECT_NE(labelled(out.dump("after.json"), "B.TXT"), nullptr);
}

TEST_F(drop_test, an_item_dropped_on_a_window_frame_or_on_itself_does_nothing) {
    const json& a_outline = two["windows"][1]["outline"];
    const point_of a_title{a_outline[0].get<int>() + 60, a_outline[1].get<int>() + 9};
    for (const std::string& drop : {drag_c_item("A.TXT", a_title), drag_c_item("A.TXT", on("A.TXT"))}) {
        sessions::outcome out = s.run(two_windows() + drop + "dump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
        EXPECT_EQ(names_in(s.drive_folder('A')), (std::set<std::string>{"BOX", "NOTE.TXT"}));
        EXPECT_EQ(window_titled(out.dump("after.json"), " A:\\ ")["outline"], a_outline) << "the window did not move";
    }
}

TEST_F(drop_test, items_dropped_on_their_own_window_meet_the_name_conflict_and_skipping_keeps_them) {
    const std::string script = two_windows() + drag_c_item("A.TXT", background(0)) + "key Enter\n";
    sessions::outcome out = answer(s, script, "Skip", "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(s.read_file('C', "A.TXT"), "first");
    EXPECT_EQ(names_in(s.drive_folder('C')), (std::set<std::string>{"A.TXT", "B.TXT", "KORVANE", "LETTERS"}));
}

TEST_F(drop_test, a_disk_dropped_on_a_window_copies_its_whole_root_and_the_trash_before_it_gives_alert_26) {
    // The trash comes before the diskette among the desktop's icons: its
    // alert first, then the diskette's root is copied all the same.
    sessions::outcome out = s.run(two_windows() + "click " + at(trash) + "\nshift down\nclick " + at(diskette_label) +
                                  "\nshift up\n" + drag(diskette_label, {{200, 200}, background(0)}) +
                                  "dump alert.json\nkey Enter\ndump confirm.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(sessions::dialog_text(out.dump("alert.json")).find("onto a window"), std::string::npos);
    EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 9);
    EXPECT_EQ(s.read_file('C', "BOX/INNER.TXT"), "inner");
    EXPECT_EQ(s.read_file('C', "NOTE.TXT"), "note");
    EXPECT_EQ(names_in(s.drive_folder('A')), (std::set<std::string>{"BOX", "NOTE.TXT"}));
    const json& after = out.dump("after.json");
    EXPECT_EQ(window_titled(after, " C:\\ ")["info"], "15 bytes in 6 items") << "C:'s window shows the copy";
    for (const json& o : after["tree"]) {
        if (o["parent"] == 1) {
            EXPECT_EQ(o["state"].get<int>() & 1, 0) << "the desktop's selection is cleared";
        }
    }
}

TEST_F(drop_test, of_two_disks_dropped_on_a_window_only_the_first_among_the_desktop_icons_is_copied) {
    // The diskette comes before the hard disk among the desktop's icons.
    sessions::outcome out = s.run(
        two_windows() + "click " + at(diskette_label) + "\nshift down\nclick " + at(hard_disk_label) + "\nshift up\n" +
        drag(diskette_label, {{200, 200}, background(0)}) + "dump confirm.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 9);
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << "no second operation for the hard disk";
    EXPECT_EQ(s.read_file('C', "NOTE.TXT"), "note");
    EXPECT_EQ(window_titled(out.dump("after.json"), " C:\\ ")["info"], "15 bytes in 6 items");
}

TEST_F(drop_test, a_disk_dropped_on_another_disk_copies_its_root_there) {
    sessions::outcome out = s.run(two_windows() + "click " + at(diskette_label) + "\n" +
                                  drag(diskette_label, {{300, 245}, hard_disk_label}) + "key Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(s.read_file('C', "BOX/INNER.TXT"), "inner");
    EXPECT_EQ(s.read_file('C', "NOTE.TXT"), "note");
    EXPECT_EQ(window_titled(out.dump("after.json"), " C:\\ ")["info"], "15 bytes in 6 items")
        << "C:'s window was read again";
}

TEST_F(drop_test, a_disk_dropped_on_the_trash_is_erased_after_alert_23_but_its_hidden_files_stay) {
    const fs::path hidden = s.drive_folder('A') / "SECRET.SYS";
    s.put_file('A', "SECRET.SYS", "hidden");
    const bool attributes_kept = ::setxattr(hidden.c_str(), "user.DOSATTRIB", "0x2", 3, 0) == 0;
    const std::string script =
        two_windows() + "click " + at(diskette_label) + "\n" + drag(diskette_label, {{300, 200}, trash});
    sessions::outcome out = answer(s, script, "Delete", "dump confirm.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 10);
    const json& after = out.dump("after.json");
    EXPECT_TRUE(after["dialog"].is_null());
    EXPECT_EQ(window_titled(after, " A:\\ ")["info"], "0 bytes in 0 items") << "A:'s window was read again";
    if (attributes_kept) {
        EXPECT_EQ(names_in(s.drive_folder('A')), std::set<std::string>{"SECRET.SYS"});
    } else {
        EXPECT_TRUE(names_in(s.drive_folder('A')).empty()) << "without extended attributes nothing is hidden";
    }
    EXPECT_EQ(s.read_file('C', "A.TXT"), "first");
}

TEST_F(drop_test, a_disk_whose_root_cannot_be_listed_whole_is_neither_erased_nor_copied) {
    // More entries than the pool of 400 holds.
    for (int i = 0; i < 420; ++i) s.put_file('A', "F" + std::to_string(i) + ".TXT", "x");
    const std::string erase = "click " + at(diskette_label) + "\n" + drag(diskette_label, {{300, 300}, trash});
    sessions::outcome out = answer(s, erase, "Delete", "dump refused.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(sessions::dialog_text(out.dump("refused.json")).find("Drive A holds more items"), std::string::npos)
        << sessions::dialog_text(out.dump("refused.json"));
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << "no confirmation follows";
    EXPECT_EQ(names_in(s.drive_folder('A')).size(), 422u);

    sessions::outcome copy =
        s.run("click " + at(diskette_label) + "\n" + drag(diskette_label, {{300, 245}, hard_disk}) +
              "dump refused.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(copy.exit_code, 0) << copy.summary();
    EXPECT_NE(sessions::dialog_text(copy.dump("refused.json")).find("Drive A holds more items"), std::string::npos);
    EXPECT_FALSE(fs::exists(s.drive_folder('C') / "F0.TXT"));
}

}  // namespace
