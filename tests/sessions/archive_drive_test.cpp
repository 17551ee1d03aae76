// An archive drive in the real program: files dragged out of a ZIP onto a
// folder drive land on the host under their stored names, writable; a drop onto the
// archive's disk, the trash on its files, and the erasing of its disk are
// refused with the write-protect alert before anything is asked; Format is
// not offered for it; a program in it run from the desktop leaves what it
// wrote on the drive when the desktop comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session_runner.h"
#include "tests/support/archives.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"

namespace {

using nlohmann::json;
using sessions::labelled;
namespace fs = std::filesystem;

// Number of the Format entry among the menu items of a dump, looked up by format_enabled.
constexpr int format_item = 25;

struct point_of {
    int x, y;
};
std::string at(point_of p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
// A dumped rect is x, y, width, height; {10, 20, 33, 9} gives 10 + 16 and 20 + 4, the point 26 24.
point_of centre(const json& r) {
    return {r[0].get<int>() + r[2].get<int>() / 2, r[1].get<int>() + r[3].get<int>() / 2};
}
// Script lines for a drag with the button held. The pointer stops 20 pixels above the target
// before reaching it, so the drop follows a short last move: from 100 100 to 300 200 it passes 300
// 180. The target must lie at least 20 pixels down the screen, or the stop gets a negative y.
std::string drag(point_of from, point_of to) {
    return "move " + at(from) + "\npress\nmove " + at({to.x, to.y - 20}) + "\nmove " + at(to) + "\nrelease\n";
}

// Fixture with a file on C: and a zipped folder mapped as D:. SetUp runs the program once just to
// learn where the icons are; the tests build their scripts from those points. Every run starts
// from the desktop again, so a script has to reopen the windows it needs.
class archive_session : public ::testing::Test {
protected:
    void SetUp() override {
        s.put_file('C', "KEEP.TXT", "keep");
        // The parent of the scratch file is the folder to zip, which puts Read Me.txt and Docs at
        // the root of D:.
        const fs::path tree = s.put_scratch_file("tree/Read Me.txt", "read me").parent_path();
        s.put_scratch_file("tree/Docs/Letter to the Bank.doc", "dear sir");
        archive = s.put_scratch_file("Games Collection.zip", "");
        ASSERT_TRUE(korvane_test::zip_with_python(tree, archive));
        // Kept from before the program first sees the archive, so that tests can show that not one
        // byte of it changed.
        archive_bytes = sessions::read_whole(archive);
        // The options stay with the session, so every later run maps D: as well.
        s.options = {"--drive", "D=" + archive.string()};
        sessions::outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
        ASSERT_TRUE(labelled(desk, "Disk D")) << desk["tree"].dump();
        // With a window open, only the start of the disks' labels shows.
        auto label_start = [&](const std::string& label) {
            const json& r = (*labelled(desk, label))["rect"];
            // Six pixels in from the left edge and five up from the bottom: a rect of {0, 37, 96,
            // 26} gives the point 6 58.
            return point_of{r[0].get<int>() + 6, r[1].get<int>() + r[3].get<int>() - 5};
        };
        hard_disk = label_start("Hard disk");
        archive_disk = label_start("Disk D");
        trash = centre((*labelled(desk, "Trash"))["rect"]);
    }

    // The 2 after the position makes the click open the disk; a click without it only selects, as
    // the Format test shows.
    std::string open(point_of disk) const { return "click " + at(disk) + " 2\n"; }
    // The centre of an item of the window a dump shows.
    static point_of item(const json& dump, const std::string& label) {
        const json* o = labelled(dump, label);
        if (!o) {
            // ASSERT macros need a function returning void, so the failure is recorded here and
            // the test carries on with the point 0 0.
            ADD_FAILURE() << "no item " << label;
            return {0, 0};
        }
        return centre((*o)["rect"]);
    }
    static bool format_enabled(const json& dump) {
        // An item absent from the menu counts as not enabled.
        const json* i = sessions::object_numbered(dump["menu"]["items"], format_item);
        return i && (*i)["enabled"].get<bool>();
    }

    sessions::session s;
    fs::path archive;
    std::string archive_bytes;
    json desk;
    point_of hard_disk{}, archive_disk{}, trash{};
};

TEST_F(archive_session, files_dragged_out_of_a_zip_land_on_the_host_under_their_stored_names) {
    sessions::outcome opened = s.run(open(archive_disk) + "dump open.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json& window = opened.dump("open.json");
    ASSERT_EQ(sessions::window_titles(window), (std::set<std::string>{" D:\\ "}));
    // The window lists DOS short names, so the items are found by those, while the copies are
    // checked under the long names stored in the ZIP.
    const point_of readme = item(window, "README~1.TXT"), docs = item(window, "DOCS");

    // The first run only located the items; this one repeats the opening. Shift is held for the
    // second click so that Docs joins the selection, and the drag from Read Me.txt then carries
    // both. Enter answers the confirmation.
    sessions::outcome out =
        s.run(open(archive_disk) + "click " + at(readme) + "\nshift down\nclick " + at(docs) + "\nshift up\n" +
              drag(readme, hard_disk) + "dump confirm.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(sessions::alert_text(out.dump("after.json")), "<no alert>");
    EXPECT_EQ(s.read_file('C', "Read Me.txt"), "read me");
    EXPECT_EQ(s.read_file('C', "Docs/Letter to the Bank.doc"), "dear sir");
    // Read-only there is the archive's; the copies can be written.
    for (const char* copied : {"Read Me.txt", "Docs/Letter to the Bank.doc"})
        EXPECT_NE(fs::status(s.drive_folder('C') / copied).permissions() & fs::perms::owner_write, fs::perms::none)
            << copied;
    EXPECT_EQ(sessions::read_whole(archive), archive_bytes);
}

TEST_F(archive_session, drops_onto_the_archive_and_its_trash_are_refused_as_write_protected) {
    // KEEP.TXT of C:'s window onto the archive's disk.
    sessions::outcome c_open = s.run(open(hard_disk) + "dump c.json\n");
    ASSERT_EQ(c_open.exit_code, 0) << c_open.summary();
    const point_of keep = item(c_open.dump("c.json"), "KEEP.TXT");
    // README of the archive's window onto the trash.
    sessions::outcome d_open = s.run(open(archive_disk) + "dump d.json\n");
    ASSERT_EQ(d_open.exit_code, 0) << d_open.summary();
    const point_of readme = item(d_open.dump("d.json"), "README~1.TXT");

    // Each script ends with the refused action and begins from the bare desktop. Dragging the disk
    // itself needs no window, so that row opens none.
    struct refusal {
        const char* what;
        std::string script;
    } refusals[] = {
        {"a file dropped on the archive's disk",
         open(hard_disk) + "click " + at(keep) + "\n" + drag(keep, archive_disk)},
        {"an archive's file dropped on the trash",
         open(archive_disk) + "click " + at(readme) + "\n" + drag(readme, trash)},
        {"the archive's disk dropped on the trash", drag(archive_disk, trash)},
        {"the Delete key on an archive's file", open(archive_disk) + "click " + at(readme) + "\nkey Delete\n"},
    };
    // The rows share one session and its files, so a row that let a change through would also
    // upset the checks of those after it.
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        sessions::outcome out = s.run(r.script + "dump refused.json\nkey Enter\ndump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        // The dump is taken before any key answers a dialog, so a confirmation shown ahead of the
        // alert would fail here.
        EXPECT_NE(sessions::alert_text(out.dump("refused.json")).find("write-protected"), std::string::npos)
            << sessions::alert_text(out.dump("refused.json"));
        // One Enter must be enough to close the alert, with no second one behind it.
        EXPECT_EQ(sessions::alert_text(out.dump("after.json")), "<no alert>");
        EXPECT_EQ(sessions::read_whole(archive), archive_bytes);
        EXPECT_EQ(s.read_file('C', "KEEP.TXT"), "keep");
    }
}

TEST_F(archive_session, format_is_not_offered_for_the_archive_disk) {
    // No window is open in this test, so the icon's centre can be clicked instead of the start of
    // its label.
    const point_of icon = centre((*labelled(desk, "Disk D"))["rect"]);
    sessions::outcome out = s.run("click " + at(icon) + "\ndump selected.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // Establishes that the disk really is selected, so Format being unavailable can't be put down
    // to an empty selection.
    EXPECT_EQ(sessions::selected_labels(out.dump("selected.json")), (std::set<std::string>{"Disk D"}));
    EXPECT_FALSE(format_enabled(out.dump("selected.json")));
}

// Stands outside the fixture because it needs an archive with a program in it and the launch
// option. Positions are learnt one level at a time: the desktop gives the disk, its window gives
// GAME, and GAME's window gives SAVE.COM, each run replaying the clicks found so far.
TEST(archive_run_session, a_program_in_a_zip_run_from_the_desktop_leaves_its_file_on_the_drive) {
    if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
    sessions::session s;
    // Two steps up from SAVE.COM lead past GAME to tree, so GAME itself is a folder at the root of
    // the archive.
    const fs::path tree =
        s.put_scratch_file("tree/GAME/SAVE.COM", dos_programs::tail_writer("SAVED.TXT")).parent_path().parent_path();
    const fs::path archive = s.put_scratch_file("game.zip", "");
    ASSERT_TRUE(korvane_test::zip_with_python(tree, archive));
    s.options = {"--drive", "D=" + archive.string(), "--launch", "run"};
    sessions::outcome desk = s.run("dump desk.json\n");
    ASSERT_EQ(desk.exit_code, 0) << desk.summary();
    const std::string open_d =
        "click " + sessions::centre_of((*labelled(desk.dump("desk.json"), "Disk D"))["rect"]) + " 2\n";
    sessions::outcome root = s.run(open_d + "dump root.json\n");
    const std::string open_game =
        "click " + sessions::centre_of((*labelled(root.dump("root.json"), "GAME"))["rect"]) + " 2\n";
    sessions::outcome game = s.run(open_d + open_game + "dump game.json\n");
    const json* program = labelled(game.dump("game.json"), "SAVE.COM");
    ASSERT_TRUE(program) << game.dump("game.json")["tree"].dump();
    const std::string run_it = "click " + sessions::centre_of((*program)["rect"]) + " 2\n";

    sessions::outcome out = s.run(open_d + open_game + run_it + "dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    // The dump follows the program's run, so the window must already list the new file without
    // being reopened.
    EXPECT_TRUE(labelled(out.dump("after.json"), "SAVED.TXT")) << out.dump("after.json")["tree"].dump();
    // At the next start too; the archive file is as it was.
    sessions::outcome again = s.run(open_d + open_game + "dump again.json\n");
    EXPECT_TRUE(labelled(again.dump("again.json"), "SAVED.TXT"));
    // A ZIP keeps its entry names uncompressed in the headers, so a plain search of the bytes
    // would find the name had the file been added.
    std::string zip_bytes = sessions::read_whole(archive);
    EXPECT_EQ(zip_bytes.find("SAVED.TXT"), std::string::npos);
}

}  // namespace
