// Disk images in the real program: an image given as drive A: shows as a
// diskette, a blank one is made from the command line, and Format on it
// writes a fresh file system that fsck.fat finds clean and mdir lists empty.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "session_runner.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"
#include "tests/support/fat_images.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using host::testing::fat_image;
using host::testing::verdict;

// Object numbers in the menu tree, not positions in a list: choose() looks them up in the dumped
// titles and items, so they have to match the numbers that the dump gives.
constexpr int file_title = 4, format_item = 25;

// Tests run the program from scripts and read the dumps it writes. Screen positions are not known
// beforehand, so a test first dumps the desktop or a window, takes an object's rectangle from it,
// and then starts a new run that repeats the same steps and clicks there. Between runs the image
// is read or changed from outside with mtools and fsck.fat.
class disk_image_session : public ::testing::Test {
protected:
    // Puts two items in the root, an 8-byte file and a folder, and a long-named file inside the
    // folder; later tests count on exactly these. The folder has to be made before the file that
    // goes into it. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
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
    // Matches the start of the label, so "Diskette" fits whatever follows it, and the first match
    // in tree order wins. A missing icon fails the test but still returns an empty string, which
    // leaves the script without that click. Two clicks open the icon, one selects it.
    static std::string click_on_label_starting(const json& desk, const std::string& start, int clicks = 1) {
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"].get<std::string>().rfind(start, 0) == 0)
                return "click " + sessions::centre_of(o["rect"]) + " " + std::to_string(clicks) + "\n";
        ADD_FAILURE() << "no desktop icon " << start;
        return "";
    }
    // Moving onto the title drops the menu down, so the item can then be clicked at the place the
    // desktop dump gives for it.
    static std::string choose(const json& desk, int title, int item) {
        const json* t = sessions::object_numbered(desk["menu"]["titles"], title);
        const json* i = sessions::object_numbered(desk["menu"]["items"], item);
        if (!t || !i) return "# no such menu item\n";
        return "move " + sessions::centre_of((*t)["rect"]) + "\nclick " + sessions::centre_of((*i)["rect"]) + "\n";
    }
    // Takes a dump made while the alert was up. The button's text has to match in full, unlike the
    // icon labels, which match by their start.
    static std::string press(const json& alert, const std::string& button) {
        for (const json& o : alert["dialog"]["objects"])
            if (o.contains("text") && o["text"] == button) return "click " + sessions::centre_of(o["rect"]) + "\n";
        ADD_FAILURE() << "no button " << button << " in " << alert["dialog"].dump();
        return "";
    }

    // The left end of a desktop icon's label, clear of a window beside it.
    static std::string label_end(const json& desk, const std::string& label) {
        for (const json& o : desk["tree"])
            if (o.contains("label") && o["label"].get<std::string>().rfind(label, 0) == 0) {
                const json& r = o["rect"];
                // Rectangles are x, y, width, height, so this is 6 pixels in from the left and 5
                // up from the bottom: 10, 60, 96, 42 gives "16 97". The result has no command or
                // line end, because drag_onto() puts it after "move ".
                return std::to_string(r[0].get<int>() + 6) + " " +
                       std::to_string(r[1].get<int>() + r[3].get<int>() - 5);
            }
        ADD_FAILURE() << "no icon " << label;
        return "0 0";
    }
    // `open` shows a window; its `item` is dragged onto the point `to` and
    // the copy confirmed, then `after`.
    sessions::outcome drag_onto(const std::string& open, const std::string& item, const std::string& to,
                                const std::string& after = "dump after.json\n") {
        // This run only finds out where the item lies. The drag below is a second run that repeats
        // `open`, so the position holds as long as `open` puts the window in the same place both
        // times.
        sessions::outcome opened = s.run(open + "dump window.json\n");
        EXPECT_EQ(opened.exit_code, 0) << opened.summary();
        const json* o = sessions::labelled(opened.dump("window.json"), item);
        if (!o) {
            ADD_FAILURE() << "no " << item << " in the window";
            return opened;
        }
        const std::string from = sessions::centre_of((*o)["rect"]);
        // The first click selects the item, then press, move and release drag it. Enter answers
        // the question about the copy, so whatever `after` dumps shows the state once the copy was
        // agreed to.
        return s.run(open + "click " + from + "\nmove " + from + "\npress\nmove " + to + "\nrelease\nkey Enter\n" +
                     after);
    }

    sessions::session s;
    // Declared after the session because its path comes from it: members are built in order of
    // declaration. The empty "keep" file serves just to learn the scratch folder's path.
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
    // The 8 bytes are "dear sir" in LETTER.TXT. GAMES counts as the second item but adds no bytes,
    // and the file inside it is not counted.
    EXPECT_EQ(windows[0]["info"], "8 bytes in 2 items");
}

TEST_F(disk_image_session, format_writes_a_fresh_file_system_on_the_image) {
    json desk = desktop();
    std::string ask = click_on_label_starting(desk, "Diskette") + choose(desk, file_title, format_item);
    // The single click selects the diskette, which Format then works on. This run is for learning
    // where the alert's buttons lie; the next one goes the same way and clicks Format instead of
    // pressing Enter.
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
    // The image held LETTER.TXT and GAMES before, so an empty listing shows that the root
    // directory was really written anew.
    EXPECT_NE(listing.find("No files"), std::string::npos) << listing;
    // 720 x 1024 = 737280: formatting works within the image and neither shortens nor lengthens
    // it.
    EXPECT_EQ(fs::file_size(image.path()), 737280u);
}

TEST_F(disk_image_session, a_blank_image_is_made_from_the_command_line) {
    fs::path blank = image.path().parent_path() / "NEW.IMA";
    // SetUp has already given an image for A:. The empty path goes in before the option, so that
    // A: is described by --drive alone.
    s.add_diskette_image({});
    s.options = {"--drive", "A=" + blank.string() + ",diskette,size=360K"};
    sessions::outcome out = s.run("dump desk.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    ASSERT_TRUE(fs::exists(blank));
    // 360 x 1024 = 368640, the size asked for in the option.
    EXPECT_EQ(fs::file_size(blank), 368640u);
    // With -n fsck.fat changes nothing on the image, so the check cannot mend what it is meant to
    // find. The path is quoted because it passes through a shell.
    EXPECT_EQ(verdict(host::testing::run_tool("fsck.fat -n " + host::testing::shell_quoted(blank.string()))), "clean");
    // Given again, the image is there and is used as it is.
    sessions::outcome again = s.run("dump desk.json\n");
    EXPECT_EQ(again.exit_code, 0) << again.summary();
}

TEST_F(disk_image_session, a_batch_file_run_from_the_image_writes_into_it) {
    if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
    // No space stands before the ">", since echo would write it into the file too and the text
    // would no longer be exactly "saved" and a line end, as compared below.
    fs::path batch = s.put_scratch_file("run.bat", "echo saved> SAVE.TXT\r\n");
    ASSERT_TRUE(image.put(batch, "/RUN.BAT"));
    // The options stay set for all the runs below, the ones that just look up positions included.
    s.options = {"--launch", "run"};
    json desk = desktop();
    std::string open_a = click_on_label_starting(desk, "Diskette", 2);
    sessions::outcome opened = s.run(open_a + "dump a.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    const json* run = sessions::labelled(opened.dump("a.json"), "RUN.BAT");
    ASSERT_TRUE(run) << "no RUN.BAT in A:'s window";
    // Batch files ask for their parameters first: Enter gives none.
    sessions::outcome out =
        s.run(open_a + "click " + sessions::centre_of((*run)["rect"]) + " 2\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << sessions::dialog_text(out.dump("after.json"));
    EXPECT_EQ(verdict(image.check()), "clean");
    // The batch file names no drive or folder, so finding SAVE.TXT in the image's root also shows
    // that it ran with A:'s root as its current directory.
    EXPECT_EQ(image.type("/SAVE.TXT"), "saved\r\n");
}

// A file copied from a folder drive onto the image and back, by dragging
// its icon onto the other drive's: its bytes, long name, date and
// read-only bit are the same all the way, as mtools reads them on the image.
TEST_F(disk_image_session, a_file_goes_onto_the_image_and_back_unchanged) {
    const std::string bytes = "Dear DOS,\r\nthis letter went to a diskette image and back.\r\n";
    s.put_file('C', "My Letter.txt", bytes);
    const fs::path host_letter = s.drive_folder('C') / "My Letter.txt";
    // 400 days back, far enough that a copy stamped with the present time could not pass for one
    // that kept its date.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(host_letter, stamp);
    // Taking away all three write bits makes the host file read-only, which has to turn up as the
    // R attribute on the image.
    fs::permissions(host_letter, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    json desk = desktop();
    // The window shows the short name: "My Letter" loses its space, is cut to six letters and gets
    // "~1". The long name is checked on the image and again on the way back.
    sessions::outcome onto =
        drag_onto(click_on_label_starting(desk, "Hard disk", 2), "MYLETT~1.TXT", label_end(desk, "Diskette"));
    ASSERT_EQ(onto.exit_code, 0) << onto.summary();
    EXPECT_TRUE(onto.dump("after.json")["dialog"].is_null()) << sessions::dialog_text(onto.dump("after.json"));
    EXPECT_EQ(verdict(image.check()), "clean");
    EXPECT_EQ(image.type("/My Letter.txt"), bytes);
    EXPECT_NE(image.mtools("mattrib", "\"::/My Letter.txt\"").output.find("R"), std::string::npos);

    // With the original gone, a file found under this name later can only be the copy from the
    // image. The write bit comes back first because some systems refuse to remove a read-only
    // file.
    fs::permissions(host_letter, fs::perms::owner_write, fs::perm_options::add);
    fs::remove(host_letter);
    sessions::outcome back =
        drag_onto(click_on_label_starting(desk, "Diskette", 2), "MYLETT~1.TXT", label_end(desk, "Hard disk"));
    ASSERT_EQ(back.exit_code, 0) << back.summary();
    ASSERT_TRUE(fs::exists(host_letter)) << "the copy did not keep its long name";
    EXPECT_EQ(host::testing::file_bytes(host_letter), bytes);
    // FAT keeps the time of last writing in steps of two seconds, so an exact match cannot be
    // asked for.
    EXPECT_LE(std::chrono::abs(fs::last_write_time(host_letter) - stamp), std::chrono::seconds(2));
    EXPECT_EQ(fs::status(host_letter).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(host_letter, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(disk_image_session, a_damaged_image_or_one_in_use_stops_the_start_saying_why) {
    std::string bytes = host::testing::file_bytes(image.path());
    // Offset 0x0D of the boot sector holds the sectors per cluster, which FAT allows only as a
    // power of two, so 3 can never be valid.
    bytes[0x0D] = 3;  // three sectors a cluster
    fs::path bad = s.put_scratch_file("BAD.IMA", bytes);
    s.add_diskette_image(bad);
    sessions::outcome out = s.run("dump desk.json\n");
    EXPECT_EQ(out.exit_code, 1) << out.summary();
    EXPECT_NE(out.error_text.find("drive A: "), std::string::npos) << out.error_text;
    EXPECT_NE(out.error_text.find("cluster size"), std::string::npos) << out.error_text;
    // A second Korvane on the same image is refused while the first runs.
    s.add_diskette_image(image.path());
    sessions::scripted_run first = s.start_script();
    // The dump itself is not looked at. Asking for it makes sure that the first program is up and
    // holds the image before the second one starts.
    first.dump("up.json");
    sessions::outcome second = s.run("dump desk.json\n");
    EXPECT_EQ(second.exit_code, 1) << second.summary();
    EXPECT_NE(second.error_text.find("in use by another program"), std::string::npos) << second.error_text;
    EXPECT_EQ(first.finish(), 0);
}

TEST_F(disk_image_session, a_full_image_shows_the_alert_and_keeps_no_part_of_a_file) {
    // Two files of 500000 bytes need more than the image's 737280, so the first fits and the
    // second runs out of room partway. Different letters fill them, so that a mix-up of their
    // contents would show.
    fs::path big = s.put_scratch_file("big", std::string(500000, 'b'));
    ASSERT_TRUE(image.put(big, "/BIG.DAT"));
    s.put_file('C', "X.DAT", std::string(500000, 'x'));
    json desk = desktop();
    // The Enter inside drag_onto() agrees to the copy, so full.json catches the alert that
    // follows. The second Enter closes it, and after.json shows that no other comes.
    sessions::outcome out = drag_onto(click_on_label_starting(desk, "Hard disk", 2), "X.DAT",
                                      label_end(desk, "Diskette"), "dump full.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::string alert = sessions::dialog_text(out.dump("full.json"));
    EXPECT_NE(alert.find("not copied"), std::string::npos) << alert;
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << "the alert comes once";
    EXPECT_EQ(verdict(image.check()), "clean");
    const std::string names = image.names();
    EXPECT_NE(names.find("BIG.DAT"), std::string::npos) << names;
    // The whole list is compared, so an X.DAT cut short or left empty would fail here as well.
    EXPECT_EQ(names, "::/LETTER.TXT\n::/GAMES/\n::/BIG.DAT\n::/GAMES/my chess board.dat\n")
        << "a part of the copy is left";
    EXPECT_EQ(image.type("/BIG.DAT"), std::string(500000, 'b'));
}

// Opening an image in a window inserts it (INSERT.COM, the registry's
// application for *.IMA): in a new B: when there is no diskette drive, in
// place of the image in A: once the user agrees; a folder diskette and a
// damaged image are refused with the reason.
class insert_session : public disk_image_session {
protected:
    // Does not call the base SetUp, so no diskette drive is given. The image is built in the
    // scratch folder, copied to C: as NEW.IMA and then removed; after that image.path() serves
    // only to find the folder.
    void SetUp() override {
        ASSERT_TRUE(image.made());
        fs::path files = s.put_scratch_file("readme", "inserted");
        ASSERT_TRUE(image.put(files, "/README.TXT"));
        s.put_file('C', "NEW.IMA", host::testing::file_bytes(image.path()));
        fs::remove(image.path());
    }
    // Whether a window on the drive shows the inserted image: README.TXT alone.
    static bool shows_readme(const json& dump, char letter) {
        for (const json& w : dump["windows"])
            if (w["title"] == std::string(" ") + letter + ":\\ ")
                return w["info"].get<std::string>().rfind("8 bytes in 1 item", 0) == 0;
        return false;
    }
    // C:'s window, dragged by its title off the desktop's icons.
    static constexpr const char* move_window_aside = "drag 200 28 424 228\n";
    // C:'s window opened, then NEW.IMA in it, then `after`.
    sessions::outcome open_new_image(const std::string& after) {
        // Takes three runs: one for C:'s icon, one for NEW.IMA in the window, and a last one that
        // does both double clicks and goes on with `after`. Each call therefore inserts the image
        // anew.
        json desk = desktop();
        std::string open_c = click_on_label_starting(desk, "Hard disk", 2);
        sessions::outcome opened = s.run(open_c + "dump c.json\n");
        EXPECT_EQ(opened.exit_code, 0) << opened.summary();
        const json* file = sessions::labelled(opened.dump("c.json"), "NEW.IMA");
        if (!file) ADD_FAILURE() << "no NEW.IMA in C:'s window";
        return s.run(open_c + (file ? "click " + sessions::centre_of((*file)["rect"]) + " 2\n" : "") + after);
    }
};

TEST_F(insert_session, an_image_goes_into_a_new_drive_b_with_its_icon) {
    sessions::outcome out = open_new_image("dump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& after = out.dump("after.json");
    ASSERT_EQ(after["launches"].size(), 1u) << after["launches"].dump();
    EXPECT_EQ(after["launches"][0]["program"], "INSERT.COM");
    EXPECT_EQ(after["launches"][0]["tail"], " NEW.IMA");
    EXPECT_TRUE(after["dialog"].is_null()) << sessions::dialog_text(after);
    // The shell started again with B:'s icon, whose window shows the image.
    sessions::outcome b =
        open_new_image(move_window_aside + click_on_label_starting(after, "Diskette B", 2) + "dump b.json\n");
    ASSERT_EQ(b.exit_code, 0) << b.summary();
    EXPECT_TRUE(shows_readme(b.dump("b.json"), 'B')) << b.dump("b.json")["windows"].dump();
}

TEST_F(insert_session, an_image_in_a_takes_the_place_of_the_one_there_once_asked) {
    // The old image is left empty, so the README.TXT seen in A: at the end can only come from
    // NEW.IMA.
    fat_image old(image.path().parent_path() / "OLD.IMA", {"fat12_720k", 720, 0}, "OLD");
    ASSERT_TRUE(old.made());
    s.add_diskette_image(old.path());
    // The first pass answers with Enter and checks that the alert goes away; its dump also gives
    // the place of the Insert button for the second pass.
    sessions::outcome asked = open_new_image("dump alert.json\nkey Enter\ndump kept.json\n");
    ASSERT_EQ(asked.exit_code, 0) << asked.summary();
    const json alert = asked.dump("alert.json");
    EXPECT_NE(sessions::dialog_text(alert).find("OLD.IMA"), std::string::npos) << sessions::dialog_text(alert);
    EXPECT_TRUE(asked.dump("kept.json")["dialog"].is_null());
    const std::string open_a = click_on_label_starting(desktop(), "Diskette", 2);
    // C:'s window has to be moved after the insertion and before the click on A:, whose icon it
    // may cover.
    sessions::outcome out = open_new_image(press(alert, "Insert") + move_window_aside + open_a + "dump a.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(shows_readme(out.dump("a.json"), 'A')) << out.dump("a.json")["windows"].dump();
}

TEST_F(insert_session, a_folder_diskette_takes_no_image) {
    s.add_diskette();
    sessions::outcome out = open_new_image("dump alert.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(sessions::dialog_text(out.dump("alert.json")).find("Drive A: is a folder"), std::string::npos)
        << sessions::dialog_text(out.dump("alert.json"));
}

TEST_F(insert_session, a_damaged_image_is_refused_saying_why) {
    // Read from C:, because SetUp has removed the file at image.path(). Putting it back under the
    // same name replaces the good image.
    std::string bytes = host::testing::file_bytes(s.drive_folder('C') / "NEW.IMA");
    bytes[0x0B] = 0x2C;  // sectors of 300 bytes
    s.put_file('C', "NEW.IMA", bytes);
    sessions::outcome out = open_new_image("dump alert.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(sessions::dialog_text(out.dump("alert.json")).find("sector size"), std::string::npos)
        << sessions::dialog_text(out.dump("alert.json"));
    // Looked up once the alert is closed: a refused image must not leave a new drive behind on the
    // desktop.
    for (const json& o : out.dump("after.json")["tree"])
        EXPECT_FALSE(o.contains("label") && o["label"] == "Diskette B") << "a drive B: was made";
}

}  // namespace
