// A person browsing in the real window: drives and folders opened with
// double clicks, scrolling with the arrow, the track and the slider,
// windows sized and moved by their frames and closed a level at a time, views and sort keys from the View
// menu, selection with clicks, a shift-click and a rubber band, the desktop
// saved and found again at the next start, a DOS program run in DOSBox
// with the desktop back afterwards (the window meanwhile saying which
// program runs, and closing it ending DOSBox), and a file dragged onto a folder of
// another window and then onto the trash. Every step is played headless first;
// the window must show the same frame after each.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "host/graphics_services/wire_decoder.h"
#include "host/machine/real_memory.h"
#include "host/window_services/program_screen.h"
#include "tests/e2e/journey_fixture.h"
#include "tests/support/dos_programs.h"
#include "tests/support/environment.h"

namespace {

using namespace std::chrono_literals;
using e2e::drag;
using e2e::point;
using e2e::rect_of;
using nlohmann::json;

constexpr int file_title = 4, view_title = 5, options_title = 6;
constexpr int quit = 27, show_as_icons = 29, show_as_text = 30, sort_by_date = 33, sort_by_size = 34, save_desktop = 41;
constexpr int part = 19;  // a frame part on the 640 x 480 screen: title bar height, scroll column width
constexpr int scale = 2;

std::string open(const json& dump, const std::string& label) {
    const json* o = e2e::labelled(dump, label);
    if (!o) return "# no item " + label;
    return "click " + e2e::centre((*o)["rect"]) + " 2";
}

const json& top_window(const json& dump) {
    static const json none;
    for (const json& w : dump["windows"])
        if (w["top"].get<bool>()) return w;
    return none;
}

bool selected(const json& dump, const std::string& label) {
    const json* o = e2e::labelled(dump, label);
    return o && ((*o)["state"].get<int>() & 1);
}

class browsing : public e2e::journey_test {
protected:
    void SetUp() override {
        e2e::journey_test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        desk = j.look(headless);
        ASSERT_TRUE(e2e::labelled(desk, "Hard disk")) << desk.dump();
    }

    // The same drive in both sessions: a folder of 40 letters to scroll
    // through, a program folder, a text file; every date the same, so the
    // text view shows the same lines in both.
    void prepare(sessions::session& s) override {
        for (int i = 0; i < 40; ++i)
            s.put_file('C', "LETTERS/F" + std::to_string(i) + ".TXT", std::string(std::size_t(i), 'x'));
        s.put_file('C', "README.TXT", "hello");
        s.put_file('C', "WORK/HELLO.COM", dos_programs::tail_writer("HELLO.OUT"));
        sessions::outcome first = s.run("");  // the system folder is made
        ASSERT_EQ(first.exit_code, 0) << first.summary();
        namespace fs = std::filesystem;
        using namespace std::chrono;
        auto when = file_clock::from_sys(sys_seconds{sys_days{year{2024} / March / 4}} + hours{10} + minutes{20});
        for (auto& entry : fs::recursive_directory_iterator(s.drive_folder('C'))) fs::last_write_time(entry, when);
    }

    // Plays the journey headless, then in a window of the other session;
    // the headless outcome, or an empty one (after a failure reported).
    sessions::outcome play(const std::vector<std::string>& arguments = {}) { return play(j, arguments); }
    sessions::outcome play(const e2e::journey& j, const std::vector<std::string>& arguments = {}) {
        sessions::outcome out = headless.run(j.script());
        EXPECT_EQ(out.exit_code, 0) << out.summary();
        if (out.exit_code != 0) return {};
        std::vector<std::string> all{"--scale", std::to_string(scale)};
        all.insert(all.end(), arguments.begin(), arguments.end());
        sessions::running_program program =
            windowed.start_window(all, {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}});
        e2e::live_window window(x, "Korvane");
        EXPECT_TRUE(window.find(20s)) << "no window appeared; " << program.error_text();
        if (!window.id) return {};
        std::string replayed = j.replay(window, out, windowed.output_folder());
        EXPECT_EQ(replayed, "");
        if (!replayed.empty()) return {};  // the program is stopped with `program`
        std::optional<int> code = program.wait(20s);
        EXPECT_TRUE(code) << "the program did not end";
        EXPECT_EQ(code.value_or(-1), 0) << program.error_text();
        if (code != 0) return {};
        return out;
    }

    // Adds to `journey` the steps that open C: and its folder WORK, where
    // `program` is put in both sessions; the dump of WORK's window.
    json to_work_folder(e2e::journey& journey, const std::string& program, const std::string& bytes) {
        for (sessions::session* s : {&headless, &windowed}) s->put_file('C', "WORK/" + program, bytes);
        journey.add(open(desk, "Hard disk"));
        json root = journey.look(headless);
        journey.add(open(root, "WORK"));
        json work = journey.look(headless);
        EXPECT_NE(e2e::labelled(work, program), nullptr) << work.dump();
        return work;
    }
    // The windowed session started with DOS programs run in DOSBox.
    sessions::running_program start_running_dos(e2e::live_window& window) {
        sessions::running_program program =
            windowed.start_window({"--scale", std::to_string(scale), "--launch", "run"},
                                  {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}});
        EXPECT_TRUE(window.find(20s)) << "no window appeared; " << program.error_text();
        return program;
    }

    json desk;
};

TEST_F(browsing, opens_a_drive_and_a_folder_scrolls_sizes_moves_and_closes_the_window) {
    j.add(open(desk, "Hard disk"));
    json root = j.look(headless);
    ASSERT_EQ(root["windows"].size(), 1u);
    j.add(open(root, "LETTERS") + "\ndump letters.json");
    json letters = j.look(headless);
    rect_of work(top_window(letters)["work"]);
    int column = work.x + work.w + part / 2;
    // One row with the arrow, a page with the track below the slider, then
    // the slider itself pulled down.
    j.add("click " + point(column, work.y + work.h - part / 2) + "\ndump arrow.json");
    j.add("click " + point(column, work.y + work.h - part - 4) + "\ndump page.json");
    json paged = j.look(headless);
    j.add(drag(column, work.y + part + 2, column, work.y + part + 2 + 30));
    j.add("dump slid.json");
    // The size box pulled in, then the title bar pulled right and down.
    rect_of outline(top_window(letters)["outline"]);
    int right = outline.x + outline.w - 4, bottom = outline.y + outline.h - 4;
    j.add(drag(right, bottom, right - 96, bottom - 64) + "\ndump sized.json");
    j.add(drag(outline.x + outline.w / 2, outline.y + part / 2, outline.x + outline.w / 2 + 64,
               outline.y + part / 2 + 48));
    // The close box goes up to the drive, then closes the window.
    j.add("dump moved.json");
    rect_of moved_outline(top_window(j.look(headless))["outline"]);
    std::string close_box = "click " + point(moved_outline.x + part / 2, moved_outline.y + part / 2);
    j.add(close_box + "\ndump up.json\n" + close_box + "\ndump closed.json\nclose");

    sessions::outcome out = play();
    if (out.exit_code != 0) return;
    // What the steps did, as the headless run's dumps show it.
    EXPECT_EQ(top_window(out.dump("letters.json"))["title"], " C:\\LETTERS\\ ");
    int arrow = top_window(out.dump("arrow.json"))["vertical"]["position"];
    int page = top_window(out.dump("page.json"))["vertical"]["position"];
    int slid = top_window(out.dump("slid.json"))["vertical"]["position"];
    EXPECT_GT(arrow, 0);
    EXPECT_GT(page, arrow);
    EXPECT_NE(slid, page) << "the slider did not move the view";
    rect_of sized(top_window(out.dump("sized.json"))["outline"]);
    EXPECT_LT(sized.w, outline.w);
    EXPECT_LT(sized.h, outline.h);
    rect_of moved(top_window(out.dump("moved.json"))["outline"]);
    EXPECT_GT(moved.x, sized.x);
    EXPECT_GT(moved.y, sized.y);
    EXPECT_EQ(top_window(out.dump("up.json"))["title"], " C:\\ ");
    EXPECT_TRUE(out.dump("closed.json")["windows"].empty());
}

TEST_F(browsing, selects_with_clicks_and_a_rubber_band_and_switches_views_and_sort_keys) {
    j.add(open(desk, "Hard disk"));
    json root = j.look(headless);
    ASSERT_EQ(root["windows"].size(), 1u);
    const json* korvane = e2e::labelled(root, "KORVANE");
    const json* letters = e2e::labelled(root, "LETTERS");
    const json* work_folder = e2e::labelled(root, "WORK");
    ASSERT_TRUE(korvane && letters && work_folder);
    j.add("click " + e2e::centre((*letters)["rect"]) + "\ndump one.json");
    j.add("shift down\nclick " + e2e::centre((*work_folder)["rect"]) + "\nshift up\ndump two.json");
    // A band from the empty corner above the first icon over KORVANE and
    // into LETTERS.
    rect_of work(top_window(root)["work"]);
    rect_of second((*letters)["rect"]);
    j.add(drag(work.x + 2, work.y + 1, second.x + second.w / 2, second.y + second.h - 4) + "\ndump band.json");
    j.add(e2e::choose(root, view_title, show_as_text) + "\ndump text.json");
    j.add(e2e::choose(root, view_title, sort_by_size) + "\ndump size.json");
    j.add(e2e::choose(root, view_title, sort_by_date));
    j.add(e2e::choose(root, view_title, show_as_icons) + "\ndump icons.json\nclose");

    sessions::outcome out = play();
    if (out.exit_code != 0) return;
    const json& one = out.dump("one.json");
    EXPECT_TRUE(selected(one, "LETTERS"));
    EXPECT_FALSE(selected(one, "WORK"));
    const json& two = out.dump("two.json");
    EXPECT_TRUE(selected(two, "LETTERS") && selected(two, "WORK"));
    const json& band = out.dump("band.json");
    EXPECT_TRUE(selected(band, "KORVANE"));
    EXPECT_TRUE(selected(band, "LETTERS"));
    EXPECT_FALSE(selected(band, "WORK"));
    auto checked = [&](const std::string& dump, int item) {
        const json* i = e2e::menu_object(out.dump(dump), item);
        return i && (*i)["checked"].get<bool>();
    };
    EXPECT_TRUE(checked("text.json", show_as_text));
    EXPECT_FALSE(checked("text.json", show_as_icons));
    EXPECT_TRUE(checked("size.json", sort_by_size));
    EXPECT_TRUE(checked("icons.json", show_as_icons));
    EXPECT_TRUE(checked("icons.json", sort_by_date));
}

TEST_F(browsing, saves_the_desktop_and_finds_it_again_at_the_next_start) {
    j.add(open(desk, "Hard disk"));
    json root = j.look(headless);
    j.add(open(root, "LETTERS"));
    json letters = j.look(headless);
    ASSERT_EQ(letters["windows"].size(), 1u);
    rect_of work(top_window(letters)["work"]);
    rect_of outline(top_window(letters)["outline"]);
    j.add("click " + point(work.x + work.w + part / 2, work.y + work.h - part / 2));
    j.add(drag(outline.x + outline.w / 2, outline.y + part / 2, outline.x + outline.w / 2 + 96,
               outline.y + part / 2 + 64));
    j.add("dump saved.json\n" + e2e::choose(root, options_title, save_desktop));
    j.add(e2e::choose(root, file_title, quit));
    std::optional<std::string> before = windowed.read_file('C', "KORVANE/KORVANE.INF");

    sessions::outcome out = play();
    if (out.exit_code != 0) return;
    std::optional<std::string> saved = windowed.read_file('C', "KORVANE/KORVANE.INF");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved, before) << "Save desktop wrote nothing";
    EXPECT_NE(saved->find("C:\\LETTERS\\"), std::string::npos) << *saved;
    EXPECT_EQ(saved, headless.read_file('C', "KORVANE/KORVANE.INF"));

    // The next start, in both: the window comes back where it was left.
    e2e::journey next;
    next.add("dump again.json\nclose");
    sessions::outcome again = play(next);
    if (again.exit_code != 0) return;
    const json& was = top_window(out.dump("saved.json"));
    const json& is = top_window(again.dump("again.json"));
    EXPECT_EQ(is["title"], " C:\\LETTERS\\ ");
    // The configuration keeps the outline in whole character cells (8 x 16).
    rect_of left(was["outline"]);
    EXPECT_EQ(is["outline"], json::array({left.x / 8 * 8, left.y / 16 * 16, left.w / 8 * 8, left.h / 16 * 16}));
    EXPECT_EQ(is["vertical"], was["vertical"]);
}

// The item labelled so among the children of `root` (a window's root object).
const json* item_in(const json& dump, int root, const std::string& label) {
    for (const json& o : dump["tree"])
        if (o["parent"] == root && o.contains("label") && o["label"] == label) return &o;
    return nullptr;
}

TEST_F(browsing, drags_a_file_onto_a_folder_of_another_window_then_onto_the_trash) {
    // Two windows on C:: the second is opened from the start of the hard
    // disk's label, which shows beside the first, and pulled down below it.
    j.add(open(desk, "Hard disk"));
    rect_of hard((*e2e::labelled(desk, "Hard disk"))["rect"]);
    j.add("click " + point(hard.x + 6, hard.y + hard.h - 5) + " 2");
    json second = j.look(headless);
    ASSERT_EQ(second["windows"].size(), 2u);
    rect_of outline(top_window(second)["outline"]);
    const int title_x = outline.x + outline.w / 2, title_y = outline.y + part / 2;
    j.add(drag(title_x, title_y, title_x - (outline.x - 16), title_y + 218));
    json both = j.look(headless);
    constexpr int upper_root = 2, lower_root = 3;
    const json* readme = item_in(both, upper_root, "README.TXT");
    const json* work_folder = item_in(both, lower_root, "WORK");
    ASSERT_TRUE(readme && work_folder) << both.dump();
    // Selected, dragged onto WORK of the lower window, the copy confirmed.
    j.add("click " + e2e::centre((*readme)["rect"]));
    rect_of from((*readme)["rect"]), onto((*work_folder)["rect"]);
    j.add(drag(from.x + from.w / 2, from.y + from.h / 2, onto.x + onto.w / 2, onto.y + onto.h / 2));
    j.add("dump confirm.json\nkey Enter\ndump copied.json\nclose");

    sessions::outcome out = play();
    if (out.exit_code != 0) return;
    EXPECT_EQ(out.dump("confirm.json")["dialog"]["tree"], 9) << "the copy's confirmation";
    EXPECT_TRUE(out.dump("copied.json")["dialog"].is_null());
    EXPECT_EQ(windowed.read_file('C', "WORK/README.TXT"), "hello");
    EXPECT_EQ(windowed.read_file('C', "README.TXT"), "hello");

    // The next start: the copy in WORK dragged onto the trash, the delete
    // confirmed.
    e2e::journey again;
    again.add(open(desk, "Hard disk"));
    json root = again.look(headless);
    again.add(open(root, "WORK"));
    json work = again.look(headless);
    const json* copy = e2e::labelled(work, "README.TXT");
    const json* trash = e2e::labelled(desk, "Trash");
    ASSERT_TRUE(copy && trash) << work.dump();
    rect_of item((*copy)["rect"]), bin((*trash)["rect"]);
    again.add("click " + e2e::centre((*copy)["rect"]));
    again.add(drag(item.x + item.w / 2, item.y + item.h / 2, bin.x + bin.w / 2, bin.y + bin.h / 2));
    again.add("dump confirm.json\nkey Enter\ndump deleted.json\nclose");

    sessions::outcome deleted = play(again);
    if (deleted.exit_code != 0) return;
    EXPECT_EQ(deleted.dump("confirm.json")["dialog"]["tree"], 10) << "the delete's confirmation";
    EXPECT_FALSE(windowed.read_file('C', "WORK/README.TXT")) << "the copy is gone";
    EXPECT_EQ(windowed.read_file('C', "README.TXT"), "hello");
    EXPECT_EQ(e2e::labelled(deleted.dump("deleted.json"), "README.TXT"), nullptr) << "WORK's window was read again";
}

TEST_F(browsing, runs_a_dos_program_in_dosbox_and_comes_back_to_the_desktop) {
    if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
    headless.options = {"--launch", "run"};
    j.add(open(desk, "Hard disk"));
    json root = j.look(headless);
    j.add(open(root, "WORK"));
    json work = j.look(headless);
    ASSERT_NE(e2e::labelled(work, "HELLO.COM"), nullptr);
    j.add(open(work, "HELLO.COM") + "\ndump after.json\nclose");

    sessions::outcome out = play({"--launch", "run"});
    if (out.exit_code != 0) return;
    EXPECT_EQ(windowed.read_file('C', "WORK/HELLO.OUT"), std::optional<std::string>(""));
    // The desktop came back with the folder read again.
    const json& after = out.dump("after.json");
    EXPECT_EQ(top_window(after)["title"], " C:\\WORK\\ ");
    EXPECT_NE(e2e::labelled(after, "HELLO.OUT"), nullptr);
}

}  // namespace

namespace {

// The screen the window shows while a DOS program runs, drawn as the
// program draws it, for the frame's rows `from` to `to`.
sessions::frame_probe program_screen_of(const std::string& program) {
    host::real_memory memory;
    host::graphics_services graphics(memory, {640, 480, 16});
    host::draw_program_screen(graphics.screen(), program);
    sessions::frame_probe probe;
    probe.image = host::image_of(graphics.screen().frame());
    return probe;
}

// Whether rows `from` to `to` of the frame show in the window's picture,
// taken at `scale`. Only those rows are looked at: another window may cover
// the rest.
bool shows_rows(const host::rgb_image& shot, int scale, const sessions::frame_probe& frame, int from, int to) {
    if (shot.width != frame.image.width * scale || shot.height != frame.image.height * scale) return false;
    for (int y = from * scale; y < to * scale; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!(shot.pixel(x, y) == frame.pixel(x / scale, y / scale))) return false;
    return true;
}

// The box of the program screen lies in these rows, below where DOSBox's
// own window may cover the top left of ours on a display without a window
// manager.
constexpr int box_rows_from = 180, box_rows_to = 300;

TEST_F(browsing, while_a_dos_program_runs_the_window_says_so_and_the_desktop_comes_back) {
    if (!dos_programs::have_dosbox())
        SKIP_FOR_ENVIRONMENT("dosbox is not installed (scripts/ensure-packages installs it)");
    j.step_limit = 60s;
    json work = to_work_folder(j, "WAIT.COM", dos_programs::waiter(5));
    // Headless the program is only recorded: the shell comes back at once,
    // to the frame the window must show once the program has ended.
    j.add(open(work, "WAIT.COM") + "\ndump after.json\nclose");
    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();

    e2e::live_window window(x, "Korvane");
    sessions::running_program program = start_running_dos(window);
    ASSERT_TRUE(window.id);
    const unsigned long id = *window.id;

    // Meanwhile the window is watched for the program's screen.
    const sessions::frame_probe expected = program_screen_of("WAIT.COM");
    std::atomic<bool> watching{true}, seen{false};
    std::thread watcher([&] {
        while (watching && !seen) {
            if (auto shot = x.screenshot(id); shot && shows_rows(*shot, scale, expected, box_rows_from, box_rows_to))
                seen = true;
            std::this_thread::sleep_for(50ms);
        }
    });
    std::string replayed = j.replay(window, out, windowed.output_folder());
    watching = false;
    watcher.join();
    EXPECT_EQ(replayed, "") << "the desktop did not come back as it was";
    EXPECT_TRUE(seen) << "the window never showed that WAIT.COM runs";
    std::optional<int> code = program.wait(20s);
    EXPECT_EQ(code.value_or(-1), 0) << program.error_text();
}

TEST_F(browsing, closing_the_window_while_a_dos_program_runs_ends_it_and_the_program) {
    if (!dos_programs::have_dosbox())
        SKIP_FOR_ENVIRONMENT("dosbox is not installed (scripts/ensure-packages installs it)");
    e2e::journey to_work;
    json work = to_work_folder(to_work, "KEY.COM", dos_programs::key_waiter());
    to_work.add(open(work, "KEY.COM"));
    sessions::outcome out = headless.run(to_work.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();

    e2e::live_window window(x, "Korvane");
    sessions::running_program program = start_running_dos(window);
    ASSERT_TRUE(window.id);
    // The last step starts the program, which waits for a key nobody types:
    // its frame never comes, so the replay gives up on it.
    to_work.step_limit = 8s;
    (void)to_work.replay(window, out);
    ASSERT_TRUE(program.running()) << "korvane ended while the DOS program should run";
    ASSERT_TRUE(x.ask_to_close(*window.id));
    std::optional<int> code = program.wait(30s);
    ASSERT_TRUE(code) << "closing the window did not end DOSBox and korvane";
    EXPECT_EQ(*code, 0) << program.error_text();
}

}  // namespace
