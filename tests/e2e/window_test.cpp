// The real SDL2 window under a private X server: what it shows, taken with
// xwd, is the frame the headless presenter makes of the same actions (the
// pointer resting on a menu title, a double click on a drive icon), and
// closing it quits the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/e2e/x_display.h"
#include "tests/sessions/session_runner.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;

constexpr int scale = 2;

// Screenshots until the window shows `expected` (the program may still be
// drawing) or `limit` passes; empty when it did, else what differs last.
std::string wait_for_frame(const e2e::x_display& x, unsigned long window, const sessions::frame_probe& expected,
                           std::chrono::milliseconds limit, int scale = ::scale, int row_scale = 0) {
    std::string last = "no screenshot could be taken";
    auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        if (auto shot = x.screenshot(window)) {
            sessions::frame_probe seen;
            if (!e2e::unscale(*shot, scale, seen.image, row_scale)) {
                last = "the window is not the frame scaled by " + std::to_string(scale) + " across and " +
                       std::to_string(row_scale ? row_scale : scale) + " down (" + std::to_string(shot->width) + "x" +
                       std::to_string(shot->height) + ")";
            } else {
                last = seen.differences(expected);
                if (last.empty()) return {};
            }
        }
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return last;
}

TEST(real_window, shows_the_headless_frames_of_the_same_actions_and_closes_as_quit) {
    e2e::x_display x;
    if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());

    sessions::session s;
    sessions::outcome headless = s.run("snap start.png\nmove 32 9\nsnap menu.png\nclick 48 40 2\nsnap disk.png\n");
    ASSERT_EQ(headless.exit_code, 0) << headless.summary();
    ASSERT_TRUE(headless.frame("start.png").valid());
    ASSERT_TRUE(headless.frame("menu.png").valid());
    ASSERT_TRUE(headless.frame("disk.png").valid());

    // The pointer starts outside the window, where it touches nothing. The
    // sound is whatever the machine has: none on a build machine, where the
    // sound libraries' search must not fill standard error.
    ASSERT_TRUE(x.tool({"xdotool", "mousemove", "0", "0"}));
    s.unset_environment = {"SDL_AUDIODRIVER"};
    sessions::running_program program = s.start_window({"--scale", std::to_string(scale)}, {{"DISPLAY", x.name()}});
    std::optional<unsigned long> window = x.find_window("Korvane", 20s);
    ASSERT_TRUE(window) << "no window appeared; " << program.error_text();

    EXPECT_EQ(wait_for_frame(x, *window, headless.frame("start.png"), 20s), "") << "the first frame";
    ASSERT_TRUE(x.move_pointer(*window, 32 * scale, 9 * scale));
    EXPECT_EQ(wait_for_frame(x, *window, headless.frame("menu.png"), 20s), "") << "the menu under the pointer";
    // A double click on the drive icon opens its window.
    ASSERT_TRUE(x.move_pointer(*window, 48 * scale, 40 * scale));
    ASSERT_TRUE(x.tool({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"}));
    EXPECT_EQ(wait_for_frame(x, *window, headless.frame("disk.png"), 20s), "") << "the window of drive C:";

    ASSERT_TRUE(x.ask_to_close(*window));
    std::optional<int> code = program.wait(20s);
    ASSERT_TRUE(code) << "closing the window did not end the program";
    EXPECT_EQ(*code, 0) << program.error_text();
    const std::string said = program.error_text();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The display of the private X server is 1400 x 1100: a scale of 2 is the
// largest whose 640 x 480 window fits, and on 640 x 200 too, whose rows are
// shown twice as tall as they are wide.
TEST(real_window, takes_the_largest_scale_that_fits_and_shows_200_lines_with_square_pixels) {
    e2e::x_display x;
    if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());
    sessions::session s;
    s.options = {"--screen", "640x200x2"};
    sessions::outcome headless = s.run("snap low.png\n");
    ASSERT_EQ(headless.exit_code, 0) << headless.summary();
    s.options.clear();
    sessions::outcome high = s.run("snap high.png\n");
    ASSERT_EQ(high.exit_code, 0) << high.summary();
    ASSERT_TRUE(x.tool({"xdotool", "mousemove", "0", "0"}));

    struct start {
        std::vector<std::string> arguments;
        const char* frame;
        const sessions::outcome& from;
        int row_scale;
        bool lowered;
    } starts[] = {
        {{}, "high.png", high, 2, false},
        {{"--scale", "5"}, "high.png", high, 2, true},
        {{"--screen", "640x200x2", "--scale", "4"}, "low.png", headless, 4, true},
    };
    for (const start& st : starts) {
        SCOPED_TRACE(st.arguments.empty() ? std::string("no --scale") : st.arguments.back());
        sessions::running_program program = s.start_window(st.arguments, {{"DISPLAY", x.name()}});
        std::optional<unsigned long> window = x.find_window("Korvane", 20s);
        ASSERT_TRUE(window) << "no window appeared; " << program.error_text();
        EXPECT_EQ(wait_for_frame(x, *window, st.from.frame(st.frame), 20s, 2, st.row_scale), "");
        ASSERT_TRUE(x.ask_to_close(*window));
        ASSERT_TRUE(program.wait(20s));
        const std::string said = program.error_text();
        EXPECT_EQ(said.find("does not fit the display") != std::string::npos, st.lowered) << said;
    }
}

}  // namespace
