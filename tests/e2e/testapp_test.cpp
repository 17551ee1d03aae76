// The window services' test program in the real window: a person opens a
// menu, runs its dialog and types into the fields, then tops, moves,
// sizes, scrolls and closes a window with the frame's parts, and quits from
// the menu. Every step shows in the window the frame the headless run of
// the same steps showed, and the program hears the same messages (its
// console lines, on standard output, are the same in both runs).
#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/journey.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;
using e2e::drag;
using e2e::point;
using e2e::rect_of;
using nlohmann::json;

// Object numbers of the test program's trees (tests/testapp/testapp_trees.h).
constexpr int file_title = 4, dialog_item = 10, quit_item = 15;
constexpr int name_field = 2, number_field = 3, blue = 7;
constexpr int part = 19;  // a frame part on the 640 x 480 screen
constexpr int scale = 2;

const json* dialog_object(const json& dump, int object) {
    if (!dump.contains("dialog") || dump["dialog"].is_null()) return nullptr;
    for (const json& o : dump["dialog"]["objects"])
        if (o["object"] == object) return &o;
    return nullptr;
}

const json& window_of(const json& dump, int handle) {
    static const json none;
    for (const json& w : dump["windows"])
        if (w["handle"] == handle) return w;
    return none;
}

// Lines of `text` that begin with `prefix`.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    }
    return out;
}

TEST(test_program_window, menu_dialog_fields_and_every_window_action_as_headless) {
    e2e::x_display x;
    if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());
    sessions::session headless(sessions::testapp_path()), windowed(sessions::testapp_path());

    e2e::journey j;
    json start = j.look(headless);
    ASSERT_EQ(start["windows"].size(), 3u) << start.dump();
    j.add(e2e::choose(start, file_title, dialog_item));
    json dialog = j.look(headless);
    const json* name = dialog_object(dialog, name_field);
    const json* number = dialog_object(dialog, number_field);
    const json* radio = dialog_object(dialog, blue);
    ASSERT_TRUE(name && number && radio) << dialog["dialog"].dump();
    j.add("click " + e2e::centre((*name)["rect"]) + "\ntype Ada Lovelace\nkey Backspace\nkey Tab\ntype 42");
    j.add("click " + e2e::centre((*radio)["rect"]) + "\nkey Enter");

    // Window 1, at the bottom, topped by its title bar, moved, sized,
    // scrolled by its arrow and slider, and closed.
    rect_of first(window_of(start, 1)["outline"]);
    j.add("click " + point(first.x + 40, first.y + part / 2));
    j.add(drag(first.x + first.w / 2, first.y + part / 2, first.x + first.w / 2 + 48, first.y + part / 2 + 32));
    rect_of moved(window_of(j.look(headless), 1)["outline"]);
    int right = moved.x + moved.w - 4, bottom = moved.y + moved.h - 4;
    j.add(drag(right, bottom, right - 60, bottom - 40));
    json sized = j.look(headless);
    rect_of work(window_of(sized, 1)["work"]);
    int column = work.x + work.w + part / 2;
    j.add("click " + point(column, work.y + work.h - part / 2));
    j.add(drag(column, work.y + part + 6, column, work.y + part + 6 + 40));
    rect_of now(window_of(sized, 1)["outline"]);
    j.add("click " + point(now.x + part / 2, now.y + part / 2));
    j.add("dump end.json\n" + e2e::choose(start, file_title, quit_item));

    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    sessions::running_program program = windowed.start_window({"--scale", std::to_string(scale)},
                                                              {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}});
    e2e::live_window window(x, "Korvane");
    ASSERT_TRUE(window.find(20s)) << "no window appeared; " << program.error_text();
    ASSERT_EQ(j.replay(window, out, windowed.output_folder()), "");
    std::optional<int> code = program.wait(20s);
    ASSERT_TRUE(code) << "the program did not end";
    EXPECT_EQ(*code, 0) << program.error_text();

    // What the program heard in the window is what it heard headless.
    std::string heard = sessions::read_whole(windowed.output_folder() / "stdout.txt");
    EXPECT_EQ(heard, out.output_text);
    // And the steps did what they were meant to: the name field takes
    // eight capitals (its validation), Backspace took the last.
    EXPECT_EQ(lines_starting(heard, "dialog "), std::vector<std::string>{"dialog 9 0 name=ADALOVE number=42 radio=7"});
    for (const char* heard_line : {"topped 1", "moved 1 ", "sized 1 ", "arrowed 1 ", "slid 1 ", "closed 1", "quit"})
        EXPECT_FALSE(lines_starting(heard, heard_line).empty()) << "never heard \"" << heard_line << "\":\n" << heard;
    EXPECT_TRUE(window_of(out.dump("end.json"), 1).is_null()) << "window 1 is still open";
}

}  // namespace
