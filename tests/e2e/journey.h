#pragma once
// A person's journey through the real window, written once as a session
// script: played headless first, with a snap after every action, then
// replayed in the SDL2 window under Xvfb with xdotool, where each action
// must bring the window to the frame the headless run showed after it
// before the next one is done.
//
//     e2e::journey j;
//     j.add("click 48 40 2");              // double click the drive icon
//     json open = j.look(s);               // the dump after the steps so far
//     ...
//     sessions::outcome headless = s.run(j.script());
//     EXPECT_EQ(j.replay(x, program, headless), "");
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/x_display.h"
#include "tests/sessions/session_runner.h"

namespace e2e {

// The window titled `title` on `x`, as it is now: found again when the
// program made a new one (it may, across a run of a DOS program).
struct live_window {
    live_window(const x_display& display, std::string window_title) : x(&display), title(std::move(window_title)) {}

    const x_display* x;
    std::string title;
    std::optional<unsigned long> id;

    // Waits up to `limit` for a window of that title; false when none came.
    bool find(std::chrono::milliseconds limit);
};

class journey {
public:
    // Clicks after a click wait this long first, so the program never
    // counts two steps as one double click (the default speed's 450 ms).
    std::chrono::milliseconds click_gap{550};
    // How long one step may take to show its frame.
    std::chrono::milliseconds step_limit{15000};
    int scale = 2;

    // Script lines (one or several, '\n' between), in the language of
    // the headless presenter.
    void add(const std::string& lines);
    const std::vector<std::string>& lines() const { return lines_; }

    // The script with "snap step-N.png" after every action line, and
    // "snap step-start.png" before the first.
    std::string script() const;

    // The dump after the steps so far, from a headless run of them in `s`
    // (for the places of what the next step presses).
    nlohmann::json look(sessions::session& s) const;

    // Does every step in the window and waits for its frame (and for the
    // frame of every snap line of the steps); empty when every frame came, else which step's frame did not and how it
    // differed (the two pictures are kept in `keep_in` when given).
    std::string replay(live_window& window, const sessions::outcome& headless,
                       const std::filesystem::path& keep_in = {}) const;

    // The whole of it in the window: starts the program of `windowed` on
    // `x` at this scale (no sound), replays every step against the headless
    // run and waits for the program to end. Empty when every frame came and
    // the program ended with exit code 0, else what went wrong.
    std::string replay_in_window(const x_display& x, sessions::session& windowed,
                                 const sessions::outcome& headless) const;

    // Called before each action of a replay, to set the host's state to the
    // headless run's where the two runs cannot agree by themselves (the time
    // of a folder the journey makes).
    std::function<void()> before_each_action;

private:
    std::vector<std::string> lines_;
};

// Screenshots until the window shows `expected` or `limit` passes; empty
// when it did, else what differs in the last one. The last screenshot,
// unscaled, lands in `last` when given.
std::string wait_for_frame(live_window& window, int scale, const sessions::frame_probe& expected,
                           std::chrono::milliseconds limit, sessions::frame_probe* last = nullptr);

// xdotool's name of a key of the script language ("Enter" -> "Return",
// "shift+Tab" -> "shift+Tab", "a" -> "a"); empty for one it lacks.
std::string xdotool_key(const std::string& name);

// A dump's [x, y, w, h].
struct rect_of {
    int x, y, w, h;
    explicit rect_of(const nlohmann::json& r) : x(r[0]), y(r[1]), w(r[2]), h(r[3]) {}
};
// "X Y" for script lines.
std::string point(int x, int y);
// Script lines of a drag the window replays with a frame after each part:
// press at one point, move to the other, let go.
std::string drag(int x1, int y1, int x2, int y2);
// The centre of a dump's [x, y, w, h] as "X Y".
std::string centre(const nlohmann::json& rect);
// The object of a dump's tree labelled so (an icon), or null.
using sessions::labelled;
// The menu title or item numbered so, or null.
const nlohmann::json* menu_object(const nlohmann::json& dump, int object);
// Script lines that open menu `title` and choose its `item`.
std::string choose(const nlohmann::json& dump, int title, int item);

}  // namespace e2e
