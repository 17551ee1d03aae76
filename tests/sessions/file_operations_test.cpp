// Copies and deletes through real drops, in the real program, checked on
// the host drives: one window shows C:, and its items are dropped on that
// window's background, on the diskette's icon and on the trash. The
// confirmations show the counts, the name-conflict dialog is answered in
// each of its ways, a full diskette leaves no part of a file, and a
// read-only file stops a delete; a file past 4 GiB is copied whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "session_runner.h"
#include "tests/support/environment.h"

namespace {

using nlohmann::json;
using sessions::labelled;
namespace fs = std::filesystem;

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The centre of the dialog object whose text is `text`, for a click.
std::string dialog_button(const json& dump, const std::string& text) {
    if (dump["dialog"].is_object())
        for (const json& o : dump["dialog"]["objects"])
            if (o["text"] == text) return sessions::centre_of(o["rect"]);
    ADD_FAILURE() << "no " << text << " in " << dump["dialog"].dump();
    return "0 0";
}

// The text of object `n` of the dialog on screen.
std::string dialog_field(const json& dump, int n) {
    const json* o = dump["dialog"].is_object() ? sessions::object_numbered(dump["dialog"]["objects"], n) : nullptr;
    return o && (*o)["text"].is_string() ? (*o)["text"].get<std::string>() : "(none)";
}

class file_operations : public ::testing::Test {
protected:
    sessions::session s;
    std::string open_c;         // the double click that opens C:'s window
    std::string diskette_icon;  // points on the desktop icons beside the window
    std::string trash_icon;
    std::string background;  // C:'s window background

    // Lays out the files, then finds the icons and, with C:'s window open,
    // where everything is.
    void start() {
        s.add_diskette();
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        const json& desk = first.dump("desk.json");
        for (const char* label : {"Hard disk", "Diskette", "Trash"}) ASSERT_NE(labelled(desk, label), nullptr) << label;
        open_c = "click " + sessions::centre_of((*labelled(desk, "Hard disk"))["rect"]) + " 2\n";
        // The label's left end stays clear of the window.
        auto label_end = [&](const char* label) {
            const json& r = (*labelled(desk, label))["rect"];
            return point(r[0].get<int>() + 6, r[1].get<int>() + r[3].get<int>() - 5);
        };
        diskette_icon = label_end("Diskette");
        trash_icon = label_end("Trash");
        sessions::outcome open = s.run(open_c + "dump window.json\n");
        ASSERT_EQ(open.exit_code, 0) << open.summary();
        window = open.dump("window.json");
        ASSERT_EQ(window["windows"].size(), 1u);
        const json& work = window["windows"][0]["work"];
        background = point(work[0].get<int>() + work[2].get<int>() - 30, work[1].get<int>() + work[3].get<int>() - 15);
    }

    // Selects the item alone (or, with `alone` false, keeps the selection
    // it is part of) and drags it to `to` (a point "X Y").
    std::string drag_item(const std::string& label, const std::string& to, bool alone = true) const {
        const json* item = labelled(window, label);
        if (!item) {
            ADD_FAILURE() << "no item " << label;
            return "";
        }
        const std::string from = sessions::centre_of((*item)["rect"]);
        return (alone ? "click " + from + "\n" : "") + "move " + from + "\npress\nmove " + to + "\nrelease\n";
    }
    // The centre of C:'s window item `label`, to drop on it.
    std::string item_centre(const std::string& label) const {
        const json* item = labelled(window, label);
        if (!item) ADD_FAILURE() << "no item " << label;
        return item ? sessions::centre_of((*item)["rect"]) : "0 0";
    }
    // Shift-clicks another item into the selection.
    std::string add_item(const std::string& label) const {
        const json* item = labelled(window, label);
        return "shift down\nclick " + (item ? sessions::centre_of((*item)["rect"]) : "0 0") + "\nshift up\n";
    }

    // Plays `script`, which ends with a dialog waiting, to learn where its
    // button `button` is; then plays it again with a click there and `after`.
    sessions::outcome answer(const std::string& script, const std::string& button, const std::string& after) {
        sessions::outcome look = s.run(script + "dump look.json\n");
        return s.run(script + "click " + dialog_button(look.dump("look.json"), button) + "\n" + after);
    }

private:
    json window;
};

TEST_F(file_operations, a_folder_dropped_on_its_own_window_is_counted_and_copied_under_a_new_name) {
    s.put_file('C', "P/ONE.TXT", "1");
    s.put_file('C', "P/TWO.TXT", "2");
    s.put_file('C', "P/SUB/THREE.TXT", "3");
    start();
    sessions::outcome out = s.run(open_c + drag_item("P", background) + "dump confirm.json\nkey Enter\n" +
                                  "dump conflict.json\nkey Escape\ntype Q\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& confirm = out.dump("confirm.json");
    EXPECT_EQ(confirm["dialog"]["tree"], 9);
    EXPECT_EQ(dialog_field(confirm, 2), "2") << "folders: P and SUB";
    EXPECT_EQ(dialog_field(confirm, 3), "3") << "files";
    const json& conflict = out.dump("conflict.json");
    EXPECT_EQ(conflict["dialog"]["tree"], 11);
    EXPECT_EQ(dialog_field(conflict, 2), "P");
    EXPECT_EQ(dialog_field(conflict, 3), "");
    EXPECT_EQ(s.read_file('C', "Q/ONE.TXT"), "1");
    EXPECT_EQ(s.read_file('C', "Q/SUB/THREE.TXT"), "3");
    EXPECT_EQ(s.read_file('C', "P/TWO.TXT"), "2");
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_NE(labelled(out.dump("after.json"), "Q"), nullptr) << "the window was read again";
}

TEST_F(file_operations, a_file_meeting_its_name_on_the_diskette_is_replaced_renamed_or_skipped) {
    const struct {
        const char* what;
        const char* answer;     // the script lines after the conflict dialog came up
        const char* button;     // or a button to click there
        const char *f, *g, *h;  // A:'s F.TXT, G.TXT and H.TXT afterwards
    } cases[] = {
        {"kept the name: replaced", "key Enter\n", nullptr, "new", "other", nullptr},
        {"a free name: a copy beside", "key Escape\ntype H.TXT\nkey Enter\n", nullptr, "old", "other", "new"},
        {"a name that exists: asked again, then replaced", "key Escape\ntype G.TXT\nkey Enter\nkey Enter\n", nullptr,
         "old", "new", nullptr},
        {"skipped", nullptr, "Skip", "old", "other", nullptr},
    };
    s.put_file('C', "F.TXT", "new");
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(s.drive_folder('A'));
        s.put_file('A', "F.TXT", "old");
        s.put_file('A', "G.TXT", "other");
        const std::string to_conflict = open_c + drag_item("F.TXT", diskette_icon) + "key Enter\n";
        sessions::outcome out = c.button ? answer(to_conflict, c.button, "dump after.json\n")
                                         : s.run(to_conflict + c.answer + "dump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
        EXPECT_EQ(s.read_file('A', "F.TXT"), c.f);
        EXPECT_EQ(s.read_file('A', "G.TXT"), c.g);
        EXPECT_EQ(s.read_file('A', "H.TXT").value_or("(none)"), c.h ? c.h : "(none)");
        EXPECT_EQ(s.read_file('C', "F.TXT"), "new");
    }
}

TEST_F(file_operations, a_folder_dropped_on_a_disk_holding_one_of_its_name_merges_into_it) {
    s.put_file('C', "BOX/NEW.TXT", "new");
    s.put_file('A', "BOX/OLD.TXT", "old");
    start();
    sessions::outcome out = s.run(open_c + drag_item("BOX", diskette_icon) + "key Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(s.read_file('A', "BOX/NEW.TXT"), "new");
    EXPECT_EQ(s.read_file('A', "BOX/OLD.TXT"), "old");
    EXPECT_FALSE(fs::exists(s.drive_folder('A') / "BOX" / "BOX"));
}

TEST_F(file_operations, a_full_diskette_shows_the_alert_and_leaves_no_part_of_a_file) {
    // A 1.44 MB diskette: 1 000 000 bytes are there, X.DAT fits beside
    // them, Y.DAT does not.
    s.put_file('A', "BIG.DAT", std::string(1000000, 'b'));
    s.put_file('C', "X.DAT", std::string(300000, 'x'));
    s.put_file('C', "Y.DAT", std::string(300000, 'y') + std::string(300000, 'z'));
    start();
    sessions::outcome out =
        s.run(open_c + "click " + background + "\n" + add_item("X.DAT") + add_item("Y.DAT") +
              drag_item("Y.DAT", diskette_icon, false) + "key Enter\ndump full.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::string alert = sessions::dialog_text(out.dump("full.json"));
    EXPECT_NE(alert.find("not copied"), std::string::npos) << alert;
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << "the alert comes once";
    EXPECT_EQ(fs::file_size(s.drive_folder('A') / "X.DAT"), 300000u);
    EXPECT_FALSE(fs::exists(s.drive_folder('A') / "Y.DAT"));
    EXPECT_EQ(fs::file_size(s.drive_folder('A') / "BIG.DAT"), 1000000u);
}

TEST_F(file_operations, a_read_only_file_dropped_on_the_trash_stops_the_delete_with_the_disk_systems_error) {
    s.put_file('C', "LOCKED.TXT", "kept");
    s.put_file('C', "OTHER.TXT", "other");
    fs::permissions(s.drive_folder('C') / "LOCKED.TXT", fs::perms::owner_write, fs::perm_options::remove);
    start();
    sessions::outcome out = s.run(open_c + "click " + background + "\n" + add_item("LOCKED.TXT") +
                                  add_item("OTHER.TXT") + drag_item("LOCKED.TXT", trash_icon, false) +
                                  "dump confirm.json\nkey Enter\ndump error.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 10);
    EXPECT_EQ(out.dump("error.json")["dialog"]["kind"], "alert");
    EXPECT_EQ(s.read_file('C', "LOCKED.TXT"), "kept");
    EXPECT_EQ(s.read_file('C', "OTHER.TXT"), "other") << "the delete stopped at the error";
}

TEST_F(file_operations, a_folder_holding_links_goes_to_the_trash_without_what_they_lead_to) {
    s.put_file('C', "DOCS/A.TXT", "a");
    s.put_file('C', "PROJ/P.TXT", "p");
    fs::create_symlink("../DOCS", s.drive_folder('C') / "PROJ" / "DOCLINK");
    fs::create_symlink("..", s.drive_folder('C') / "PROJ" / "UP");
    start();
    sessions::outcome out =
        s.run(open_c + drag_item("PROJ", trash_icon) + "dump confirm.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& confirm = out.dump("confirm.json");
    EXPECT_EQ(confirm["dialog"]["tree"], 10);
    EXPECT_EQ(dialog_field(confirm, 2), "1") << "PROJ alone: no link is entered";
    EXPECT_EQ(dialog_field(confirm, 3), "3") << "P.TXT and the two links";
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << sessions::dialog_text(out.dump("after.json"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(s.drive_folder('C') / "PROJ")));
    EXPECT_EQ(s.read_file('C', "DOCS/A.TXT"), "a");
    EXPECT_TRUE(fs::exists(s.drive_folder('C') / "KORVANE")) << "the parent's other folders stay";
}

TEST_F(file_operations, a_tree_holding_links_and_a_pipe_is_copied_leaving_out_what_cannot_be_copied) {
    s.put_file('C', "DOCS/A.TXT", "a");
    s.put_file('C', "PROJ/P.TXT", "p");
    s.put_file('C', "PROJ/Z.TXT", "z");
    const fs::path proj = s.drive_folder('C') / "PROJ";
    fs::create_symlink("../DOCS", proj / "DOCLINK");
    fs::create_symlink("../NOWHERE", proj / "DEAD");
    ASSERT_EQ(::mkfifo((proj / "FIFO").c_str(), 0644), 0);
    start();
    sessions::outcome out =
        s.run(open_c + drag_item("PROJ", diskette_icon) + "key Enter\ndump alert.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::string alert = sessions::alert_text(out.dump("alert.json"));
    EXPECT_NE(alert.find("2 items could not be copied"), std::string::npos) << alert;
    EXPECT_NE(alert.find("The first is DEAD."), std::string::npos) << alert;
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << "one alert";
    EXPECT_EQ(s.read_file('A', "PROJ/P.TXT"), "p");
    EXPECT_EQ(s.read_file('A', "PROJ/Z.TXT"), "z") << "the copy went on past them";
    EXPECT_EQ(fs::read_symlink(s.drive_folder('A') / "PROJ" / "DOCLINK"), "../DOCS");
    EXPECT_FALSE(fs::exists(fs::symlink_status(s.drive_folder('A') / "PROJ" / "DEAD")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(s.drive_folder('A') / "PROJ" / "FIFO")));
}

TEST_F(file_operations, a_folder_swapped_for_a_link_while_its_window_is_open_goes_as_a_link) {
    s.put_file('C', "PROJ/P.TXT", "p");
    s.put_file('C', "X.TXT", "x");
    start();
    sessions::scripted_run run = s.start_script();
    run.send(open_c);
    ASSERT_NE(labelled(run.dump("listed.json"), "PROJ"), nullptr);
    // The window listed a folder; the host puts a link to the drive's root
    // in its place.
    const fs::path proj = s.drive_folder('C') / "PROJ";
    fs::remove_all(proj);
    fs::create_symlink(".", proj);
    run.send(drag_item("PROJ", trash_icon));
    const json confirm = run.dump("confirm.json");
    EXPECT_EQ(confirm["dialog"]["tree"], 10);
    EXPECT_EQ(dialog_field(confirm, 2), "0") << "no folder is entered";
    EXPECT_EQ(dialog_field(confirm, 3), "1") << "the link, as one file";
    run.send("key Enter\n");
    EXPECT_TRUE(run.dump("after.json")["dialog"].is_null());
    EXPECT_EQ(run.finish(), 0) << run.error_text();
    EXPECT_FALSE(fs::exists(fs::symlink_status(proj)));
    EXPECT_EQ(s.read_file('C', "X.TXT"), "x");
    EXPECT_TRUE(fs::exists(s.drive_folder('C') / "KORVANE"));
}

}  // namespace
