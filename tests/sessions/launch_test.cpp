// Opening items in the real program: programs, batch files and documents
// recorded as launches with their tails (and the desktop back afterwards),
// the trash's alert, folders opening in place.
#include <gtest/gtest.h>

#include <string>

#include "session_runner.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"

namespace {

using nlohmann::json;
using sessions::centre_of;
using sessions::labelled;

// Clicks need coordinates, and these come from dumps of earlier runs. A test therefore dumps a
// state, finds an item's rectangle in it, then runs a longer script that repeats the steps so far
// and clicks there. start_with has to come first, because it fills the desktop dump that the later
// scripts take their icon positions from.
class launch_session : public ::testing::Test {
protected:
    // The desktop with only `file` (and the system folder) on C:, so the
    // window shows it without scrolling.
    void start_with(const std::string& file, const std::string& bytes = "MZ") {
        // The file has to be in place before the run that follows.
        s.put_file('C', file, bytes);
        sessions::outcome first = s.run("dump desk.json\n");
        // ASSERT_EQ leaves the function with a plain return, so this helper has to be void and
        // hands its result over in desk.
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        desk = first.dump("desk.json");
    }

    // Files on its drives last from one run to the next, so a test can put a file, run several
    // scripts and read back what a program wrote.
    sessions::session s;
    // The desktop before any window is opened. It holds the rectangles of the desktop icons only;
    // items inside a window need a dump made with that window open.
    json desk;

    // Builds the script line that double-clicks the middle of the labelled item. A label that is
    // not in the dump gives a line starting with # that names it, so a null pointer is never
    // dereferenced.
    static std::string open(const json& dump, const std::string& label) {
        const json* o = labelled(dump, label);
        if (!o) return "# no item " + label + "\n";
        return "click " + centre_of((*o)["rect"]) + " 2\n";
    }
    // The drive window C: opened, then `then` run against its dump.
    sessions::outcome in_c(const std::string& then_label, const std::string& after = "dump after.json\n") {
        // Two runs: the first only finds where the item lies in the open window, the second opens
        // the disk again and clicks it.
        sessions::outcome opened = s.run(open(desk, "Hard disk") + "dump c.json\n");
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        EXPECT_EQ(opened.exit_code, 0) << opened.summary();
        return s.run(open(desk, "Hard disk") + open(opened.dump("c.json"), then_label) + after);
    }
    // Joins the texts of the dialog's objects, each followed by a bar, so a searched phrase must
    // lie within one object. Without a dialog the result is empty.
    static std::string dialog_text(const json& dump) {
        std::string all;
        if (dump["dialog"].is_null()) return all;
        for (const json& o : dump["dialog"]["objects"])
            if (o.contains("text") && o["text"].is_string()) all += o["text"].get<std::string>() + "|";
        return all;
    }
};

TEST_F(launch_session, a_program_is_handed_over_and_the_desktop_comes_back) {
    start_with("GO.EXE");
    sessions::outcome out = in_c("GO.EXE");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& launches = out.dump("after.json")["launches"];
    ASSERT_EQ(launches.size(), 1u) << launches.dump();
    EXPECT_EQ(launches[0]["program"], "GO.EXE");
    EXPECT_EQ(launches[0]["tail"], "");
    EXPECT_EQ(launches[0]["tail_length"], 0);
    EXPECT_EQ(launches[0]["graphics"], 0);
    EXPECT_EQ(launches[0]["mode"], 1);
    // The shell started again with its window: the desktop as it was.
    const json& windows = out.dump("after.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], " C:\\ ");
}

TEST_F(launch_session, a_batch_file_runs_through_the_command_interpreter) {
    start_with("RUN.BAT", "@echo off\r\n");
    // Batch files are of type P: the parameters dialog comes first.
    sessions::outcome out = in_c("RUN.BAT", "key Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const json& launches = out.dump("after.json")["launches"];
    ASSERT_EQ(launches.size(), 1u) << launches.dump();
    EXPECT_EQ(launches[0]["program"], "C:\\COMMAND.COM");
    EXPECT_EQ(launches[0]["tail"], " /C RUN ");
    // Both outer blanks count: blank, /C, blank, RUN, blank is 1 + 2 + 1 + 3 + 1 = 8.
    EXPECT_EQ(launches[0]["tail_length"], 8);
}

TEST_F(launch_session, a_document_without_an_application_shows_alert_17) {
    start_with("NOTES.TXT", "notes");
    // The first dump is taken while the alert is up; Enter then closes it, so the second shows
    // what is left behind.
    sessions::outcome out = in_c("NOTES.TXT", "dump alert.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(dialog_text(out.dump("alert.json")).find("no application"), std::string::npos)
        << out.dump("alert.json")["dialog"].dump();
    EXPECT_TRUE(out.dump("after.json")["launches"].empty());
}

TEST_F(launch_session, the_trash_shows_alert_19) {
    start_with("GO.EXE");
    sessions::outcome out = s.run(open(desk, "Trash") + "dump alert.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(dialog_text(out.dump("alert.json")).find("trash cannot be opened"), std::string::npos)
        << out.dump("alert.json")["dialog"].dump();
    EXPECT_TRUE(out.dump("after.json")["launches"].empty());
    EXPECT_TRUE(out.dump("after.json")["windows"].empty());
}

TEST_F(launch_session, a_disk_whose_drive_is_not_there_shows_the_error_and_opens_nothing) {
    start_with("GO.EXE");  // no drive A: in this session, though the desktop has its icon
    sessions::outcome out = s.run(open(desk, "Diskette") + "dump alert.json\nkey Enter\ndump after.json\n" +
                                  open(desk, "Hard disk") + "dump c.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_NE(dialog_text(out.dump("alert.json")).find("drive does not exist"), std::string::npos)
        << out.dump("alert.json")["dialog"].dump();
    EXPECT_TRUE(out.dump("after.json")["windows"].empty());
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    // Its window record went back: the next disk still gets one.
    EXPECT_EQ(out.dump("c.json")["windows"].size(), 1u);
}

TEST_F(launch_session, a_disk_icon_without_a_drive_opens_nothing) {
    start_with("GO.EXE");
    // A disk line whose drive is a blank, as a hand-edited configuration may have.
    std::optional<std::string> inf = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(inf);
    // The end of the first #M line. If there is no such line, the inner find gives npos, the outer
    // search from there gives npos too, and the assertion below stops the test.
    auto at = inf->find("\r\n", inf->find("#M"));
    ASSERT_NE(at, std::string::npos) << *inf;
    // Skipping the two bytes of the line end puts the new line directly after the existing one.
    s.put_file('C', "KORVANE/KORVANE.INF", inf->insert(at + 2, "#M000201FF   Nowhere@ @\r\n"));
    sessions::outcome first = s.run("dump desk.json\n");
    ASSERT_EQ(first.exit_code, 0) << first.summary();
    // desk was dumped before the line was added and has no such icon, so positions come from a new
    // dump.
    json with_icon = first.dump("desk.json");
    ASSERT_NE(labelled(with_icon, "Nowhere"), nullptr);

    sessions::outcome out =
        s.run(open(with_icon, "Nowhere") + "dump after.json\n" + open(with_icon, "Hard disk") + "dump c.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("after.json")["windows"].empty()) << out.dump("after.json")["windows"].dump();
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    ASSERT_EQ(out.dump("c.json")["windows"].size(), 1u);  // its window record went back
    EXPECT_EQ(out.dump("c.json")["windows"][0]["title"], " C:\\ ");
}

TEST_F(launch_session, a_folder_of_the_root_opens_in_place_and_its_program_runs_there) {
    start_with("LETTERS/INNER.EXE");
    sessions::outcome opened = s.run(open(desk, "Hard disk") + "dump c.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    // Kept as a string because the next run repeats it whole before clicking the program, whose
    // place is known only from this run's dump.
    std::string script = open(desk, "Hard disk") + open(opened.dump("c.json"), "LETTERS") + "dump letters.json\n";
    sessions::outcome in_letters = s.run(script);
    ASSERT_EQ(in_letters.exit_code, 0) << in_letters.summary();
    const json& windows = in_letters.dump("letters.json")["windows"];
    // Still one window: the folder took over the disk's window instead of opening a second.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], " C:\\LETTERS\\ ");  // no "\\" doubled after the root

    sessions::outcome ran = s.run(script + open(in_letters.dump("letters.json"), "INNER.EXE") + "dump after.json\n");
    ASSERT_EQ(ran.exit_code, 0) << ran.summary();
    const json& launches = ran.dump("after.json")["launches"];
    ASSERT_EQ(launches.size(), 1u) << launches.dump();
    EXPECT_EQ(launches[0]["program"], "INNER.EXE");
}

class running_session : public launch_session {
protected:
    void SetUp() override {
        launch_session::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be checked
        // for here.
        if (IsSkipped()) return;
        if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
        // Set before the test body, so every run of the test, including the one in start_with,
        // uses it.
        s.options = {"--launch", "run"};
    }
};

TEST_F(running_session, a_real_program_runs_in_its_folder_and_the_desktop_comes_back_with_what_it_made) {
    start_with("WORK/HELLO.COM", dos_programs::tail_writer("HELLO.OUT"));
    sessions::outcome opened = s.run(open(desk, "Hard disk") + "dump c.json\n");
    ASSERT_EQ(opened.exit_code, 0) << opened.summary();
    std::string in_work = open(desk, "Hard disk") + open(opened.dump("c.json"), "WORK") + "dump work.json\n";
    // Stops just before the launch. It gives the program's position and the window state that the
    // desktop must come back to.
    sessions::outcome before = s.run(in_work);
    ASSERT_EQ(before.exit_code, 0) << before.summary();

    sessions::outcome ran = s.run(in_work + open(before.dump("work.json"), "HELLO.COM") + "dump after.json\n");
    ASSERT_EQ(ran.exit_code, 0) << ran.summary();
    // The program names its output without a folder, so finding it in WORK shows that it ran
    // there. An empty string differs from a missing file, which would give no value.
    EXPECT_EQ(s.read_file('C', "WORK/HELLO.OUT"), std::optional<std::string>(""));  // an empty tail
    const json& windows = ran.dump("after.json")["windows"];
    const json& was = before.dump("work.json")["windows"];
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]["title"], was[0]["title"]);
    EXPECT_EQ(windows[0]["outline"], was[0]["outline"]);
    EXPECT_NE(labelled(ran.dump("after.json"), "HELLO.OUT"), nullptr);  // the folder read again
    EXPECT_TRUE(ran.dump("after.json")["dialog"].is_null());
}

TEST_F(running_session, a_dos_program_sees_the_free_space_of_a_diskette_of_its_size) {
    // A 1.44 MB diskette holds 2847 clusters of 512 bytes; 100000 bytes
    // take 196 of them.
    s.add_diskette();
    // 100000 / 512 is a little over 195, so 196 clusters are taken. That leaves 2847 - 196 = 2651,
    // and 2651 * 512 = 1357312 bytes, the figure expected below.
    s.put_file('A', "DATA.BIN", std::string(100000, 'd'));
    // The listing goes to C:, so writing it takes no space on the diskette being measured.
    start_with("FREE.BAT", "@DIR A:\\ > C:\\FREE.TXT\r\n");
    // A batch file asks for its parameters first: none.
    sessions::outcome ran = in_c("FREE.BAT", "key Enter\ndump after.json\n");
    ASSERT_EQ(ran.exit_code, 0) << ran.summary();
    std::optional<std::string> listing = s.read_file('C', "FREE.TXT");
    ASSERT_TRUE(listing) << ran.summary();
    EXPECT_NE(listing->find("1,357,312 Bytes free"), std::string::npos) << *listing;
}

TEST_F(running_session, a_document_runs_with_its_installed_application) {
    start_with("VIEW.COM", dos_programs::tail_writer("VIEW.OUT"));
    // Added after desk was dumped, which does no harm: in_c takes only the disk icon from desk and
    // dumps the window afresh.
    s.put_file('C', "LETTER.TXT", "Dear reader\r\n");
    // The application installed for *.TXT, saved after the trash's line as
    // the install dialog leaves it.
    std::optional<std::string> inf = s.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(inf);
    auto at = inf->find("\r\n", inf->find("#T"));
    ASSERT_NE(at, std::string::npos) << *inf;
    s.put_file('C', "KORVANE/KORVANE.INF", inf->insert(at + 2, "#F0407 VIEW.COM@ *.TXT@\r\n"));

    sessions::outcome ran = in_c("LETTER.TXT");
    ASSERT_EQ(ran.exit_code, 0) << ran.summary();
    const json& launches = ran.dump("after.json")["launches"];
    ASSERT_EQ(launches.size(), 1u) << launches.dump();
    EXPECT_EQ(launches[0]["program"], "VIEW.COM");
    // The tail is a blank and the document's name, written out by the application itself, so this
    // checks what the program really received.
    EXPECT_EQ(s.read_file('C', "VIEW.OUT"), std::optional<std::string>(" LETTER.TXT"));
}

}  // namespace
