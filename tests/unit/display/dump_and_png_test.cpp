/*
 * Checks the files through which the display's state can be seen from outside: JSON dumps, PNG
 * images, and the script lines that request them. Each test that writes does so into its own
 * temporary_folder and reads the result back from disk, so writer and reader are tested together.
 * The presenter test joins the parts, with one script driving a shared framebuffer and
 * dump_registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "host/display/dump_registry.h"
#include "host/display/headless_presenter.h"
#include "host/display/png_file.h"

namespace host {
namespace {

struct temporary_folder {
    std::filesystem::path path;
    temporary_folder() {
        // The process id and test name keep runs side by side from sharing a folder. Anything left
        // under the same name is removed first, so a stale file can't satisfy a check.
        path =
            std::filesystem::temp_directory_path() / ("korvane-display-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~temporary_folder() { std::filesystem::remove_all(path); }
};

// A file that can't be opened makes parse throw, which fails the calling test.
nlohmann::json read_json(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

TEST(dump_registry, keys_from_their_owners_with_the_latest_producer_kept) {
    temporary_folder dir;
    dump_registry dumps;
    int calls = 0;
    dumps.add("console", [] { return nlohmann::json("A>"); });
    dumps.add("sound", [] { return nlohmann::json(true); });
    // The second producer for "sound" replaces the first. The counter shows when it runs: not on
    // add, and once per write.
    dumps.add("sound", [&] {
        ++calls;
        return nlohmann::json(false);
    });
    // The lone byte 0xE9 is not valid UTF-8; the dump must still succeed, with U+FFFD (EF BF BD)
    // in its place.
    dumps.add("shell_buffer", [] { return nlohmann::json(std::string("caf\xe9")); });  // not UTF-8
    EXPECT_EQ(calls, 0);  // values are made when a dump is taken
    ASSERT_TRUE(dumps.write(dir.path / "state.json"));
    EXPECT_EQ(calls, 1);
    nlohmann::json got = read_json(dir.path / "state.json");
    EXPECT_EQ(got["console"], "A>");
    EXPECT_EQ(got["sound"], false);
    EXPECT_EQ(got["shell_buffer"], "caf\xef\xbf\xbd");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "state.json.partial"));

    dumps.remove("console");
    EXPECT_FALSE(dumps.has("console"));
    std::string error;
    // The parent folder does not exist, so the write must return false and explain itself in
    // error.
    EXPECT_FALSE(dumps.write(dir.path / "missing" / "state.json", &error));
    EXPECT_FALSE(error.empty());
}

TEST(png_file, frames_round_trip_through_the_palette) {
    temporary_folder dir;
    framebuffer frame;
    frame.width = 4;
    frame.height = 3;
    // Palette indices row by row, four to a row; each must come back as its palette colour, so
    // index 15 reads as exactly 1, 2, 3.
    frame.pixels = {0, 1, 2, 3, 1, 1, 1, 1, 15, 0, 0, 9};
    frame.palette[0] = {255, 255, 255};
    frame.palette[1] = {0, 0, 0};
    frame.palette[2] = {255, 0, 0};
    frame.palette[3] = {0, 160, 0};
    frame.palette[9] = {80, 80, 80};
    frame.palette[15] = {1, 2, 3};
    ASSERT_TRUE(write_png(image_of(frame), dir.path / "f.png"));
    rgb_image back;
    ASSERT_TRUE(read_png(dir.path / "f.png", back));
    ASSERT_EQ(back.width, 4);
    ASSERT_EQ(back.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            rgb want = frame.palette[frame.at(x, y)];
            rgb got = back.pixel(x, y);
            EXPECT_EQ(std::tuple(got.r, got.g, got.b), std::tuple(want.r, want.g, want.b)) << x << "," << y;
        }
    EXPECT_FALSE(read_png(dir.path / "none.png", back));
}

TEST(headless_presenter, snap_and_dump_lines_write_files_and_failures_give_up) {
    temporary_folder dir;
    framebuffer frame;
    frame.width = 8;
    frame.height = 8;
    frame.pixels.assign(64, 1);
    frame.palette[1] = {0, 0, 255};
    dump_registry dumps;
    dumps.add("screen", [&] { return nlohmann::json{{"w", frame.width}, {"h", frame.height}}; });
    // The third line aims at a folder that was never created, so two lines succeed before one
    // fails.
    std::string script = "snap " + (dir.path / "a.png").string() + "\ndump " + (dir.path / "a.json").string() +
                         "\nsnap " + (dir.path / "no" / "b.png").string() + "\n";
    headless_presenter display(std::make_unique<std::istringstream>(script), frame, dumps);
    // Throwing carries control out of collect_input and back to the test.
    display.give_up = [](const std::string& message) { throw std::runtime_error(message); };
    std::vector<input_event> out;
    try {
        display.collect_input(out, true);
        FAIL() << "a snap into a missing folder was taken as done";
    } catch (const std::runtime_error& e) {
        // The message must name the failing script line.
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
    rgb_image image;
    // Work done before the failure stays on disk.
    ASSERT_TRUE(read_png(dir.path / "a.png", image));
    EXPECT_EQ(image.pixel(3, 3).b, 255);
    EXPECT_EQ(read_json(dir.path / "a.json")["screen"]["w"], 8);
}

TEST(headless_presenter, a_script_is_checked_line_by_line) {
    std::istringstream good("# demo\nclick 1 2\n\ntype hello\nclose\n");
    EXPECT_EQ(headless_presenter::check_script(good), "");
    std::istringstream bad("click 1 2\nklick 3 4\n");
    std::string error = headless_presenter::check_script(bad);
    // rfind with position 0 matches only at the start, so the message must begin with the line
    // number.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

}  // namespace
}  // namespace host
