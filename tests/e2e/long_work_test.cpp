// A long copy in the real window: the dialog's counts and bar move between
// two screenshots, closing the window meanwhile brings the alert that asks
// whether to stop and quit, Go on lets the copy go on, Stop stops it with
// part of the files copied, and closing the window afterwards quits.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/journey.h"
#include "tests/e2e/x_display.h"
#include "tests/sessions/session_runner.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int scale = 2;
constexpr int files = 30000;  // a few seconds of copying, so the steps fall inside it

const json* dialog_object(const json& dump, int n) {
    return dump["dialog"].is_object() ? sessions::object_numbered(dump["dialog"]["objects"], n) : nullptr;
}
std::string button_of(const json& dump, const std::string& text) {
    if (dump["dialog"].is_object())
        for (const json& o : dump["dialog"]["objects"])
            if (o["text"] == text) return e2e::centre(o["rect"]);
    return {};
}

// The window as a frame of the screen's pixels, or an invalid one.
sessions::frame_probe frame_of(const e2e::x_display& x, unsigned long window) {
    sessions::frame_probe f;
    if (auto shot = x.screenshot(window))
        if (!e2e::unscale(*shot, scale, f.image)) f.image = {};
    return f;
}

// Whether both frames hold the same pixels inside `r` ([x, y, w, h]).
bool same_inside(const sessions::frame_probe& a, const sessions::frame_probe& b, const json& r) {
    if (!a.valid() || !b.valid()) return false;
    const e2e::rect_of box(r);
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
    return true;
}

class long_copy_in_the_window : public ::testing::Test {
protected:
    e2e::x_display x;
    sessions::session s;
    unsigned long window = 0;

    int copied() const {
        const fs::path copy = s.drive_folder('C') / "COPY";
        if (!fs::exists(copy)) return 0;
        return int(std::distance(fs::directory_iterator(copy), fs::directory_iterator()));
    }
    // The pointer to a point "X Y" of the screen.
    bool move_to(const std::string& point) {
        std::istringstream in(point);
        int px = 0, py = 0;
        in >> px >> py;
        return x.move_pointer(window, px * scale, py * scale);
    }
    bool click_at(const std::string& point) { return move_to(point) && x.tool({"xdotool", "click", "1"}); }
    bool key(const std::string& name) { return x.tool({"xdotool", "key", e2e::xdotool_key(name)}).has_value(); }
    std::string wait_for(const sessions::frame_probe& expected) {
        e2e::live_window live(x, "Korvane");
        live.id = window;
        return e2e::wait_for_frame(live, scale, expected, 20s);
    }
};

TEST_F(long_copy_in_the_window, moves_asks_when_closed_and_stops) {
    if (!x.available()) SKIP_FOR_ENVIRONMENT(x.why());
    s.put_file('C', "A.TXT", "a");
    const fs::path many = s.drive_folder('C') / "MANY";
    fs::create_directories(many);
    for (int i = 0; i < files; ++i) std::ofstream(many / ("F" + std::to_string(i) + ".DAT")) << "some bytes";

    // The places, and the frames to wait for, from headless runs.
    const json desk = s.run("dump desk.json\n").dump("desk.json");
    const std::string open_c = "click " + e2e::centre((*sessions::labelled(desk, "Hard disk"))["rect"]) + " 2\n";
    const json opened = s.run(open_c + "dump c.json\n").dump("c.json");
    const json* item = sessions::labelled(opened, "MANY");
    ASSERT_NE(item, nullptr);
    const std::string from = e2e::centre((*item)["rect"]);
    const e2e::rect_of work(opened["windows"][0]["work"]);
    const std::string to = e2e::point(work.x + work.w - 30, work.y + work.h - 15);
    sessions::outcome h = s.run("snap start.png\n" + open_c + "snap opened.png\nclick " + from + "\nmove " + from +
                                "\npress\nmove " + to + "\nrelease\ndump confirm.json\nsnap confirm.png\n" +
                                "key Enter\nsnap conflict.png\nkey Escape\ntype COPY\nsnap named.png\nkey Enter\n" +
                                "close\ndump alert.json\nsnap alert.png\n");
    const json& confirm = h.dump("confirm.json");
    const json& alert = h.dump("alert.json");
    ASSERT_EQ(confirm["dialog"]["tree"], 9) << h.summary();
    ASSERT_NE(button_of(alert, "Go on"), "") << alert["dialog"].dump();
    fs::remove_all(s.drive_folder('C') / "COPY");

    ASSERT_TRUE(x.tool({"xdotool", "mousemove", "0", "0"}));
    sessions::running_program program = s.start_window({"--scale", std::to_string(scale)}, {{"DISPLAY", x.name()}});
    std::optional<unsigned long> found = x.find_window("Korvane", 20s);
    ASSERT_TRUE(found) << "no window appeared; " << program.error_text();
    window = *found;
    ASSERT_EQ(wait_for(h.frame("start.png")), "");
    ASSERT_TRUE(move_to(e2e::centre((*sessions::labelled(desk, "Hard disk"))["rect"])));
    ASSERT_TRUE(x.tool({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"}));
    ASSERT_EQ(wait_for(h.frame("opened.png")), "");
    ASSERT_TRUE(click_at(from));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(x.tool({"xdotool", "mousedown", "1"}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(move_to(to));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(x.tool({"xdotool", "mouseup", "1"}));
    ASSERT_EQ(wait_for(h.frame("confirm.png")), "") << "the confirmation";
    ASSERT_TRUE(key("Enter"));
    ASSERT_EQ(wait_for(h.frame("conflict.png")), "") << "the new name asked for";
    ASSERT_TRUE(key("Escape"));
    ASSERT_TRUE(x.tool({"xdotool", "type", "--delay", "15", "--", "COPY"}));
    ASSERT_EQ(wait_for(h.frame("named.png")), "");
    ASSERT_TRUE(key("Enter"));

    // Two screenshots while it copies: the counts or the bar have moved.
    const json& dialog_rect = (*dialog_object(confirm, 0))["rect"];
    sessions::frame_probe first = frame_of(x, window);
    sessions::frame_probe second;
    for (int tries = 0; tries < 20; ++tries) {
        std::this_thread::sleep_for(150ms);
        second = frame_of(x, window);
        if (!same_inside(first, second, dialog_rect)) break;
    }
    EXPECT_FALSE(same_inside(first, second, dialog_rect)) << "the dialog did not change while it copied";
    ASSERT_LT(copied(), files) << "the copy ended before the window was closed";

    // Closing the window asks; the copy waits for the answer.
    ASSERT_TRUE(x.ask_to_close(window));
    const json& alert_rect = (*dialog_object(alert, 0))["rect"];
    bool asked = false;
    for (int tries = 0; tries < 100 && !asked; ++tries) {
        std::this_thread::sleep_for(100ms);
        asked = same_inside(frame_of(x, window), h.frame("alert.png"), alert_rect);
    }
    ASSERT_TRUE(asked) << "no alert after the close request";
    const int waiting = copied();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(copied(), waiting) << "the copy went on while the alert asked";

    // Go on: it copies again; Stop: it stops short of the end.
    ASSERT_TRUE(click_at(button_of(alert, "Go on")));
    for (int tries = 0; tries < 50 && copied() == waiting; ++tries) std::this_thread::sleep_for(50ms);
    EXPECT_GT(copied(), waiting) << "Go on did not go on";
    ASSERT_TRUE(click_at(e2e::centre((*dialog_object(confirm, 5))["rect"])));
    int before = -1, now = copied();
    for (int tries = 0; tries < 50 && now != before; ++tries) {
        std::this_thread::sleep_for(200ms);
        before = now;
        now = copied();
    }
    EXPECT_EQ(now, before) << "the copy did not stop";
    EXPECT_LT(now, files);

    // The alert that says so, then closing the window quits.
    ASSERT_TRUE(key("Enter"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(x.ask_to_close(window));
    std::optional<int> code = program.wait(20s);
    ASSERT_TRUE(code) << "closing the window did not end the program";
    EXPECT_EQ(*code, 0) << program.error_text();
}

}  // namespace
