// The screen of the real program, headless: frames and dumps of a script,
// in every screen mode, and the host's answers to bad options and scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/sessions/session_runner.h"
#include "tests/support/unprivileged.h"

namespace {

using sessions::black;
using sessions::box;
using sessions::labelled;
using sessions::outcome;
using sessions::session;
using sessions::white;

// Runs the real program with scripts or bare arguments and checks its exit code, its messages, its
// JSON dumps and its PNG frames. Dumps say where things are, and frames say what was drawn there:
// rect_of turns a dumped rect into a box, whose pixels are counted or whose centre is clicked. A
// test that clicks runs once to learn the positions and again with a script built from them. Since
// each run starts the program anew, the second script repeats the steps that led to the first
// dump.
box rect_of(const nlohmann::json& object) {
    const nlohmann::json& r = object.at("rect");
    return {r.at(0).get<int>(), r.at(1).get<int>(), r.at(2).get<int>(), r.at(3).get<int>()};
}

// Gives "x y" as a script line takes it. Halves round down: a box at 10, 20 that is 5 wide and 4
// high gives "12 22".
std::string centre(const box& b) { return std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2); }

// The menu bar as a first run of the session dumps it.
nlohmann::json menu_of(session& s) {
    outcome first = s.run("dump menu.json\n");
    // EXPECT, because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_EQ(first.exit_code, 0) << first.summary();
    return first.dump("menu.json")["menu"];
}

// The option goes to --screen; the numbers are what both the dump and the frame must then report.
struct screen_case {
    const char* option;
    int w, h, colours;
};

TEST(screen, the_first_frame_and_dump_in_every_screen_mode) {
    const screen_case cases[] = {{"640x480x16", 640, 480, 16}, {"640x400x2", 640, 400, 2}, {"640x200x2", 640, 200, 2}};
    for (const screen_case& c : cases) {
        SCOPED_TRACE(c.option);
        session s;
        s.options = {"--screen", c.option};
        // The frame is taken before the pointer moves, so it is the first one. The dump comes
        // after the move and must show the new position.
        outcome out = s.run("snap start.png\nmove 300 150\ndump start.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();

        const nlohmann::json& dump = out.dump("start.json");
        ASSERT_TRUE(dump.is_object()) << out.summary();
        // The whole object is compared, so an extra key under "screen" fails as well as a wrong
        // value.
        EXPECT_EQ(dump["screen"], (nlohmann::json{{"w", c.w}, {"h", c.h}, {"colours", c.colours}}));
        EXPECT_EQ(dump["pointer"]["x"], 300);
        EXPECT_EQ(dump["pointer"]["y"], 150);
        EXPECT_TRUE(dump["tones"].is_array());
        EXPECT_TRUE(dump["sound"].is_boolean());
        EXPECT_TRUE(dump["console"].is_string());
        ASSERT_FALSE(dump["menu"]["titles"].empty());

        const sessions::frame_probe& frame = out.frame("start.png");
        ASSERT_TRUE(frame.valid());
        ASSERT_EQ(frame.image.width, c.w);
        ASSERT_EQ(frame.image.height, c.h);
        // The menu bar: white, with the first title's letters in black.
        box title = rect_of(dump["menu"]["titles"][0]);
        EXPECT_GT(frame.count(title, black), 0);
        EXPECT_GT(frame.count(title, white), 0);
        box bar{0, 0, c.w, title.h};
        EXPECT_GT(frame.count(bar, white), bar.w * bar.h / 2);
        // The desktop below the bar is not blank: green on the colour screen.
        box desk{0, title.y + title.h + 1, c.w, c.h - title.h - 1};
        // An eighth of the area is enough to tell a drawn desktop from a blank white one: for 640
        // by 460 pixels, more than 36800 must not be white.
        EXPECT_GT(frame.count_other(desk, white), desk.w * desk.h / 8);
        if (c.colours == 16) {
            EXPECT_GT(frame.count(desk, sessions::green), desk.w * desk.h / 8);
        }
        if (c.colours == 2) {
            // Black and white together must make up every pixel, 128000 on the 640x200 screen; a
            // single pixel of another colour breaks the sum.
            EXPECT_EQ(frame.count(box{0, 0, c.w, c.h}, black) + frame.count(box{0, 0, c.w, c.h}, white), c.w * c.h)
                << "a two-colour screen shows only black and white";
        }
    }
}

TEST(screen, a_menu_box_drawn_over_the_desktop_is_put_back_when_it_closes) {
    session s;
    nlohmann::json menu = menu_of(s);
    ASSERT_FALSE(menu["titles"].empty());
    box title = rect_of(menu["titles"][0]);

    // The pointer rests at the same spot for the first and last frames, so its own image cannot
    // make them differ. Moving onto the title opens the box without a click, and moving away
    // closes it.
    outcome out = s.run("move 320 300\nsnap before.png\nmove " + centre(title) +
                        "\nsnap open.png\ndump open.json\nmove 320 300\nsnap after.png\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("open.json")["menu"]["open"], menu["titles"][0]["object"]);
    EXPECT_TRUE(out.dump("after.json")["menu"]["open"].is_null());
    const sessions::frame_probe& before = out.frame("before.png");
    ASSERT_TRUE(before.valid());
    // An empty string means equal frames. Without this check the next one would also pass if the
    // menu had never been drawn.
    EXPECT_NE(before.differences(out.frame("open.png")), "") << "the open menu shows on the frame";
    EXPECT_EQ(before.differences(out.frame("after.png")), "") << "the screen under the box comes back pixel for pixel";
}

// The part two boxes share: {0, 0, 10, 10} and {6, 4, 10, 10} give {6, 4, 4, 6}. Boxes that do not
// meet would give a negative size, which is raised to 0, so a caller can test the area before
// using the result.
box overlap(const box& a, const box& b) {
    int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    int r = std::min(a.x + a.w, b.x + b.w), btm = std::min(a.y + a.h, b.y + b.h);
    return {x, y, std::max(0, r - x), std::max(0, btm - y)};
}

// A text line chosen in a folder's text view is inverted: black behind white
// letters, never a colour, and it is white again when the choice goes.
TEST(screen, a_selected_text_line_is_black_behind_white_letters_in_every_screen_mode) {
    for (const char* mode : {"640x480x16", "640x400x2", "640x200x2"}) {
        SCOPED_TRACE(mode);
        session s;
        s.options = {"--screen", mode};
        s.put_file('C', "README.TXT", "hello\r\n");
        outcome first = s.run("dump desk.json\n");
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        const nlohmann::json* disk = labelled(first.dump("desk.json"), "Hard disk");
        ASSERT_NE(disk, nullptr);
        const nlohmann::json& menu = first.dump("desk.json")["menu"];
        // Both pointers lead into the dump held by `first`, which must stay alive while they are
        // used. Texts are matched by a part of them, so spaces or marks around the words do not
        // matter.
        const nlohmann::json *view = nullptr, *as_text = nullptr;
        for (const nlohmann::json& t : menu["titles"])
            if (t["text"].get<std::string>().find("View") != std::string::npos) view = &t;
        for (const nlohmann::json& i : menu["items"])
            if (i["text"].get<std::string>().find("as text") != std::string::npos) as_text = &i;
        ASSERT_TRUE(view && as_text) << menu.dump();
        // The double click opens the drive's window, the move drops the menu box down, and the
        // click chooses the item from it.
        std::string to_text = "click " + centre(rect_of(*disk)) + " 2\nmove " + centre(rect_of(*view)) + "\nclick " +
                              centre(rect_of(*as_text)) + "\ndump text.json\n";
        outcome listed = s.run(to_text);
        ASSERT_EQ(listed.exit_code, 0) << listed.summary();
        const nlohmann::json& windows = listed.dump("text.json")["windows"];
        ASSERT_EQ(windows.size(), 1u);
        const nlohmann::json& w = windows[0]["work"];
        box work{w[0].get<int>(), w[1].get<int>(), w[2].get<int>(), w[3].get<int>()};
        const nlohmann::json* line = nullptr;
        // The first match is kept, and children of object 1 are passed over, since the line wanted
        // is one inside the window.
        for (const nlohmann::json& o : listed.dump("text.json")["tree"])
            if (o["type"] == 24 && o["parent"] != 1 && !line) line = &o;
        ASSERT_NE(line, nullptr) << "no text line in the window";
        // A line's rect may reach beyond the window's work area. Only the visible part is clicked
        // and counted, as pixels outside it belong to something else.
        box shown = overlap(rect_of(*line), work);
        ASSERT_GT(shown.w * shown.h, 0);

        // The second click drops the choice by landing 4 pixels in from the work area's lower
        // right corner, away from the line: a work area at 0, 40 of 300 by 100 gives "296 136".
        outcome out = s.run(to_text + "click " + centre(shown) + "\nsnap chosen.png\nclick " +
                            std::to_string(work.x + work.w - 4) + " " + std::to_string(work.y + work.h - 4) +
                            "\nsnap dropped.png\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        const sessions::frame_probe& chosen = out.frame("chosen.png");
        ASSERT_TRUE(chosen.valid());
        int blacks = chosen.count(shown, black), whites = chosen.count(shown, white);
        // The sum rules out any third colour; the comparison after it then tells which of the two
        // is the background, as letters cover less than half of a line.
        EXPECT_EQ(blacks + whites, chosen.area_size(shown)) << "an inverted line shows only black and white";
        EXPECT_GT(blacks, whites) << "the line's white background turned black";
        const sessions::frame_probe& dropped = out.frame("dropped.png");
        EXPECT_EQ(dropped.count(shown, white) + dropped.count(shown, black), dropped.area_size(shown));
        EXPECT_GT(dropped.count(shown, white), dropped.count(shown, black)) << "white again once the choice goes";
    }
}

TEST(screen, a_script_that_ends_while_a_dialog_waits_gives_up_naming_it) {
    session s;
    nlohmann::json menu = menu_of(s);
    // The About item, under the title whose box it lies in.
    const nlohmann::json* about = nullptr;
    for (const nlohmann::json& item : menu["items"])
        if (item["text"].get<std::string>().find("About") != std::string::npos) about = &item;
    ASSERT_NE(about, nullptr) << menu.dump();
    box item = rect_of(*about);
    // There is no break, so the last title that starts at or left of the item wins. With titles at
    // 0, 60 and 140 and an item at 62, that is the one at 60. This relies on the titles being
    // listed from left to right.
    const nlohmann::json* owner = nullptr;
    for (const nlohmann::json& t : menu["titles"])
        if (rect_of(t).x <= item.x) owner = &t;  // boxes open below their title, left edges lined up
    ASSERT_NE(owner, nullptr);

    // The script leaves the box open on purpose: no line answers it before the script ends.
    outcome out = s.run("move " + centre(rect_of(*owner)) + "\nclick " + centre(item) + "\ndump about.json\n");
    EXPECT_NE(out.exit_code, 0);
    // Checked beside the exit code, so that a run that merely hung until its time limit does not
    // count as giving up.
    EXPECT_FALSE(out.timed_out);
    const nlohmann::json& dialog = out.dump("about.json")["dialog"];
    ASSERT_TRUE(dialog.is_object()) << out.summary();
    EXPECT_NE(out.error_text.find("dialog"), std::string::npos) << out.error_text;
    EXPECT_NE(out.error_text.find("waits"), std::string::npos) << out.error_text;
}

TEST(screen, a_settings_file_chooses_the_screen_and_the_command_line_wins) {
    session s;
    std::filesystem::path settings =
        s.put_scratch_file("korvane.settings", "# two colours\nscreen 640x400x2\nscale 3\n");
    s.options = {"--settings", settings.string()};
    outcome from_file = s.run("dump file.json\n");
    ASSERT_EQ(from_file.exit_code, 0) << from_file.summary();
    EXPECT_EQ(from_file.dump("file.json")["screen"]["h"], 400);
    // --screen stands before --settings here. If the later option simply won, the height would be
    // 400, so 200 shows that the command line wins whatever the order.
    s.options = {"--screen", "640x200x2", "--settings", settings.string()};
    outcome overridden = s.run("dump line.json\n");
    ASSERT_EQ(overridden.exit_code, 0) << overridden.summary();
    EXPECT_EQ(overridden.dump("line.json")["screen"]["h"], 200);
}

// The arguments are handed to run_with_arguments as they stand, so each case brings its own
// --drive.
struct refused_case {
    std::vector<std::string> arguments;
    const char* says;  // part of the one line on standard error
};

TEST(screen, bad_options_and_scripts_are_refused_before_anything_starts) {
    session s;
    // A valid drive, so that the fault under test is the one reported.
    std::string c = "C=" + s.drive_folder('C').string();
    // The fault sits on the third line, after a comment and a good line, so the number reported
    // must count comment lines too.
    std::string bad_script = s.put_scratch_file("bad-script.txt", "# fine\nmove 10 10\njump 3 4\n").string();
    std::string key_script = s.put_scratch_file("key-script.txt", "key \x01\n").string();
    std::string binary_script = s.put_scratch_file("binary-script.txt", "\x1b[2J\xff\xfe\r\n").string();
    // Each case expects one complaint. The second --drive uses a small c, so letters must be
    // compared without regard to case. The bad script without --headless must be refused for the
    // missing option, not for its third line.
    const refused_case cases[] = {
        {{"--drive", c, "--screen", "800x600x16"}, "--screen"},
        {{"--drive", c, "--scale", "0"}, "--scale"},
        {{"--drive", c, "--launch", "later"}, "--launch"},
        {{"--drive", c, "--frobnicate"}, "unknown option"},
        {{"--drive", c, "--drive", "c=" + s.drive_folder('C').parent_path().string()}, "given twice"},
        {{"--drive", "C=/no/such/folder/anywhere"}, "neither a folder nor a file"},
        {{"--drive", c, "--script", bad_script}, "--headless"},
        {{"--drive", c, "--headless", "--script", bad_script}, "line 3"},
        {{"--drive", c, "--headless", "--script", "/no/such/script"}, "cannot read"},
        // What came from outside is quoted with its control bytes escaped.
        {{"--drive", c, "--headless", "--script", key_script}, "unknown key '\\x01'"},
        {{"--drive", c, "--headless", "--script", binary_script}, "not a script line: \\x1b[2J\\xff\\xfe"},
        {{"--drive", c, "--env", "A\x1b]0;X\x07=1"}, "--env: 'A\\x1b]0;X\\x07'"},
    };
    for (const refused_case& r : cases) {
        SCOPED_TRACE(r.arguments.back());
        outcome out = s.run_with_arguments(r.arguments);
        // Exit code 2 stands for a refused command line or script; a start that fails later ends
        // with 1, as the tests below expect.
        EXPECT_EQ(out.exit_code, 2) << out.summary();
        EXPECT_NE(out.error_text.find(r.says), std::string::npos) << out.error_text;
        // Exactly one newline means the message is a single line and is properly ended.
        EXPECT_EQ(std::count(out.error_text.begin(), out.error_text.end(), '\n'), 1) << out.error_text;
        // Where char is signed, bytes from 0x80 up are negative: 0xC3 is -61. Without the test for
        // ch >= 0 they would count as control bytes.
        EXPECT_EQ(std::count_if(out.error_text.begin(), out.error_text.end(),
                                [](char ch) { return (ch >= 0 && ch < 0x20 && ch != '\n') || ch == 0x7F; }),
                  0)
            << "no raw control byte reaches the terminal";
        // A normal start creates this folder on drive C:, so its absence shows that the refusal
        // came first.
        EXPECT_FALSE(std::filesystem::exists(s.drive_folder('C') / "KORVANE")) << "nothing is started";
    }
}

TEST(screen, without_a_display_a_window_start_ends_at_once_pointing_to_headless) {
    session s;
    // Inherited from the tester's desktop, these variables could let a window open, and the test
    // would then wait on it.
    s.unset_environment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    s.time_limit = std::chrono::seconds(20);
    outcome out = s.run_with_arguments({"--drive", "C=" + s.drive_folder('C').string()});
    EXPECT_FALSE(out.timed_out) << "it ran on without a window";
    EXPECT_EQ(out.exit_code, 1) << out.summary();
    EXPECT_NE(out.error_text.find("no display"), std::string::npos) << out.error_text;
    EXPECT_NE(out.error_text.find("--headless"), std::string::npos) << out.error_text;
    EXPECT_EQ(std::count(out.error_text.begin(), out.error_text.end(), '\n'), 1) << out.error_text;
    EXPECT_FALSE(std::filesystem::exists(s.drive_folder('C') / "KORVANE")) << "nothing is made";
}

TEST(screen, a_drive_folder_that_cannot_be_read_ends_the_start_with_exit_code_1) {
    // A vanished folder is refused earlier, as a bad option; root reads
    // every folder whatever its permissions, so korvane runs unprivileged.
    session s;
    s.add_diskette();
    namespace fs = std::filesystem;
    // The permissions go only after the session has made the folder, and just before the program
    // is to read it.
    fs::permissions(s.drive_folder('A'), fs::perms::none);
    test_environment::as_unprivileged([&] {
        outcome out = s.run("dump never.json\n");
        EXPECT_EQ(out.exit_code, 1) << out.summary();
        EXPECT_NE(out.error_text.find("drive A: cannot read"), std::string::npos) << out.error_text;
        // Looked up by count, because no dump is expected: the program must end before it reaches
        // the first script line.
        EXPECT_EQ(out.dumps.count("never.json"), 0u);
    });
    // Gives access back so that the folder can be listed and removed again. The checks above are
    // EXPECTs, so a failed one does not keep the test from getting here.
    fs::permissions(s.drive_folder('A'), fs::perms::owner_all);
}

TEST(screen, version_and_help_answer_on_standard_output_and_start_nothing) {
    session s;
    outcome version = s.run_with_arguments({"--version"});
    EXPECT_EQ(version.exit_code, 0) << version.summary();
    // rfind with position 0 can match only at the very start, so 0 means the output begins with
    // this text and anything else gives npos.
    EXPECT_EQ(version.output_text.rfind("korvane ", 0), 0u) << version.output_text;
    EXPECT_EQ(std::count(version.output_text.begin(), version.output_text.end(), '\n'), 1) << version.output_text;
    outcome help = s.run_with_arguments({"--help"});
    EXPECT_EQ(help.exit_code, 0) << help.summary();
    // Each name is searched with two spaces before it, which finds its entry in the indented list
    // and not a mention after a single space within a sentence.
    for (const char* option : {"--drive", "--label", "--screen", "--scale", "--env", "--launch", "--run-limit",
                               "--headless", "--script", "--settings", "--version", "--help"})
        EXPECT_NE(help.output_text.find(std::string("  ") + option), std::string::npos) << option;
    EXPECT_FALSE(std::filesystem::exists(s.drive_folder('C') / "KORVANE")) << "nothing is started";
}

}  // namespace
