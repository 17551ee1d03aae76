// korvane as a person first meets it: started with no options on a machine
// where it never ran, the window shows the desktop with its menu bar and
// icons, its sample drives open in windows, and both Quit in the File menu
// and closing the window end it with exit code 0, the configuration file
// left as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/fresh_machine.h"
#include "tests/e2e/journey.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr int file_title = 4, quit = 27;
const std::filesystem::path configuration = "korvane/C/KORVANE/KORVANE.INF";

class first_start : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());
        // Where things are on the default desktop, from a headless start of
        // another fresh machine.
        e2e::fresh_machine elsewhere;
        sessions::outcome look = elsewhere.run("dump desk.json\n");
        ASSERT_EQ(look.exit_code, 0) << look.summary();
        desk = look.dump("desk.json");
    }

    // Plays `steps` headless on one fresh machine and in the window on
    // another; the window's exit code.
    void play(const std::string& steps) {
        e2e::journey j;
        j.add(steps);
        e2e::fresh_machine reference;
        headless = reference.run(j.script());
        ASSERT_EQ(headless.exit_code, 0) << headless.summary();
        reference_configuration = reference.read_data_file(configuration);

        sessions::running_program program = machine.start_window({"--scale", "2"}, x.name());
        e2e::live_window window(x, "Korvane");
        ASSERT_TRUE(window.find(20s)) << "no window appeared; " << program.error_text();
        // The sample drives were made before the window opened.
        shown_configuration = machine.read_data_file(configuration);
        EXPECT_EQ(j.replay(window, headless, machine.data_folder()), "");
        std::optional<int> code = program.wait(20s);
        ASSERT_TRUE(code) << "the program did not end";
        exit_code = *code;
        error_text = program.error_text();
    }

    e2e::x_display x;
    e2e::fresh_machine machine;
    json desk;
    sessions::outcome headless;
    std::optional<std::string> reference_configuration, shown_configuration;
    int exit_code = -1;
    std::string error_text;
};

// What the first frame shows (the window showed exactly this frame).
void expect_desktop(const sessions::frame_probe& frame, const json& desk) {
    ASSERT_TRUE(frame.valid());
    for (const char* label : {"Hard disk", "Diskette", "Trash"}) {
        const json* icon = e2e::labelled(desk, label);
        ASSERT_NE(icon, nullptr) << label;
        const json& r = (*icon)["rect"];
        EXPECT_GT(frame.count({r[0], r[1], r[2], r[3]}, sessions::black), 20) << label << " is not drawn";
    }
    ASSERT_EQ(desk["menu"]["titles"].size(), 4u);
    for (const json& title : desk["menu"]["titles"]) {
        const json& r = title["rect"];
        sessions::box b{r[0], r[1], r[2], r[3]};
        EXPECT_GT(frame.count(b, sessions::black), 10) << title["text"] << " has no letters";
        EXPECT_GT(frame.count(b, sessions::white), b.w * b.h / 2) << title["text"] << " is not on the white bar";
    }
}

TEST_F(first_start, shows_the_desktop_and_quit_in_the_file_menu_ends_it) {
    play("snap start.png\n" + e2e::choose(desk, file_title, quit));
    expect_desktop(headless.frame("start.png"), desk);
    EXPECT_EQ(exit_code, 0) << error_text;
    // The sample drives: C: with its system folder and a few folders and
    // files, and the diskette A:.
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::is_directory(machine.data_folder() / "korvane/A"));
    int entries = 0;
    for (auto it = fs::directory_iterator(machine.data_folder() / "korvane/C"); it != fs::directory_iterator(); ++it)
        ++entries;
    EXPECT_GE(entries, 3);
    ASSERT_TRUE(shown_configuration);
    EXPECT_EQ(machine.read_data_file(configuration), shown_configuration) << "Quit changed KORVANE.INF";
    EXPECT_EQ(machine.read_data_file(configuration), reference_configuration);
}

TEST_F(first_start, closing_the_window_ends_it_as_quit_does) {
    play("snap start.png\nclose\n");
    expect_desktop(headless.frame("start.png"), desk);
    EXPECT_EQ(exit_code, 0) << error_text;
    ASSERT_TRUE(shown_configuration);
    EXPECT_EQ(machine.read_data_file(configuration), shown_configuration) << "closing changed KORVANE.INF";
}

TEST_F(first_start, opens_the_sample_drives_in_windows) {
    const json* hard_disk = e2e::labelled(desk, "Hard disk");
    const json* diskette = e2e::labelled(desk, "Diskette");
    ASSERT_TRUE(hard_disk && diskette);
    // The window of C: covers most of the diskette icon; the left end of
    // its label stays in view.
    const json& cell = (*diskette)["rect"];
    std::string steps = "click " + e2e::centre((*hard_disk)["rect"]) + " 2\nclick " +
                        e2e::point(cell[0].get<int>() + 2, cell[1].get<int>() + cell[3].get<int>() - 4) +
                        " 2\ndump both.json\nclose\n";
    play(steps);
    EXPECT_EQ(exit_code, 0) << error_text;
    const json& windows = headless.dump("both.json")["windows"];
    ASSERT_EQ(windows.size(), 2u) << windows.dump();
    EXPECT_EQ(windows[0]["title"], " C:\\ ");
    EXPECT_EQ(windows[1]["title"], " A:\\ ");
    // The sample files are there to see: folders on C:, a note on A:.
    EXPECT_NE(e2e::labelled(headless.dump("both.json"), "LETTERS"), nullptr);
    EXPECT_NE(e2e::labelled(headless.dump("both.json"), "NOTES.TXT"), nullptr);
}

}  // namespace
