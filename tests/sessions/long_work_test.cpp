// Long work in the real program: a copy of 2 000 small files and of one
// large sparse file, watched by dumps while it runs, stopped with Escape
// and with its Stop button, and the window closed in the middle of it.
// While the program works, the next script line is due a second of
// virtual time after the one before, so a line after the confirmation's
// Enter reaches the copy a second into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "alert_says.h"
#include "session_runner.h"

namespace {

using nlohmann::json;
using sessions::labelled;
namespace fs = std::filesystem;

constexpr int small_files = 2000;

const json* dialog_object(const json& dump, int n) {
    return dump["dialog"].is_object() ? sessions::object_numbered(dump["dialog"]["objects"], n) : nullptr;
}
std::string dialog_text(const json& dump, int n) {
    const json* o = dialog_object(dump, n);
    return o && (*o)["text"].is_string() ? (*o)["text"].get<std::string>() : "(none)";
}
int width_of(const json& dump, int n) {
    const json* o = dialog_object(dump, n);
    return o ? (*o)["rect"][2].get<int>() : -1;
}
std::string centre_of_object(const json& dump, int n) {
    const json* o = dialog_object(dump, n);
    return o ? sessions::centre_of((*o)["rect"]) : "0 0";
}

class long_work : public ::testing::Test {
protected:
    sessions::session s;
    std::string open_c, background, first_item, drag_many, drag_big;
    json window;

    // C: holds A.TXT (the window's first item) and MANY with 2 000 files of
    // 100 bytes or, with `big`, BIG with one sparse file of 2 GiB and DEST.
    void start(bool big = false) {
        s.put_file('C', "A.TXT", "a");
        const fs::path many = s.drive_folder('C') / "MANY";
        if (!big) fs::create_directories(many);
        for (int i = 0; i < small_files && !big; ++i)
            std::ofstream(many / ("F" + std::to_string(i) + ".DAT")) << std::string(100, char('a' + i % 26));
        if (big) {
            fs::create_directories(s.drive_folder('C') / "BIG");
            fs::create_directories(s.drive_folder('C') / "DEST");
            std::ofstream(s.drive_folder('C') / "BIG" / "HUGE.DAT").close();
            fs::resize_file(s.drive_folder('C') / "BIG" / "HUGE.DAT", std::uintmax_t(2) << 30);
        }
        sessions::outcome desk = s.run("dump desk.json\n");
        ASSERT_EQ(desk.exit_code, 0) << desk.summary();
        open_c = "click " + sessions::centre_of((*labelled(desk.dump("desk.json"), "Hard disk"))["rect"]) + " 2\n";
        sessions::outcome open = s.run(open_c + "dump window.json\n");
        ASSERT_EQ(open.exit_code, 0) << open.summary();
        window = open.dump("window.json");
        const json& work = window["windows"][0]["work"];
        background = std::to_string(work[0].get<int>() + work[2].get<int>() - 30) + " " +
                     std::to_string(work[1].get<int>() + work[3].get<int>() - 15);
        auto centre = [&](const char* label) {
            const json* item = labelled(window, label);
            EXPECT_NE(item, nullptr) << label;
            return item ? sessions::centre_of((*item)["rect"]) : std::string("0 0");
        };
        first_item = centre("A.TXT");
        // MANY onto its own window: a copy beside it, named COPY.
        if (!big)
            drag_many = "click " + centre("MANY") + "\nmove " + centre("MANY") + "\npress\nmove " + background +
                        "\nrelease\nkey Enter\nkey Escape\ntype COPY\nkey Enter\n";
        if (big)
            drag_big = "click " + centre("BIG") + "\nmove " + centre("BIG") + "\npress\nmove " + centre("DEST") +
                       "\nrelease\ndump confirm.json\n";
    }

    // The files of the copy, each checked whole against its source.
    int whole_copies() {
        int n = 0;
        const fs::path copy = s.drive_folder('C') / "COPY";
        if (!fs::exists(copy)) return 0;
        for (const auto& e : fs::directory_iterator(copy)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(fs::file_size(e.path()), fs::file_size(s.drive_folder('C') / "MANY" / name)) << name;
            ++n;
        }
        return n;
    }
};

TEST_F(long_work, a_copy_counts_down_moves_its_bar_and_stops_at_escape) {
    start();
    // The click on the window's first item comes while the copy runs.
    sessions::outcome out = s.run(open_c + drag_many + "dump during.json\nclick " + first_item +
                                  "\nkey Escape\ndump stopped.json\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();

    const json& during = out.dump("during.json");
    ASSERT_EQ(during["dialog"]["tree"], 9) << during["dialog"].dump();
    const int files_left = std::stoi(dialog_text(during, 3));
    EXPECT_GT(files_left, 0);
    EXPECT_LT(files_left, small_files);
    EXPECT_EQ(dialog_text(during, 5), "Stop");
    EXPECT_EQ((*dialog_object(during, 4))["state"].get<int>() & 8, 8) << "Copy is disabled while it copies";
    EXPECT_GT(width_of(during, 8), 0) << "the bar has moved";
    EXPECT_LT(width_of(during, 8), width_of(during, 7)) << "but not to its end";

    EXPECT_TRUE(sessions::alert_says(out.dump("stopped.json"), "Stopped"));
    const int copied = whole_copies();
    EXPECT_GT(copied, small_files - files_left);
    EXPECT_LT(copied, small_files);
    EXPECT_TRUE(sessions::alert_says(out.dump("stopped.json"), std::to_string(copied) + " files"));

    const json& after = out.dump("after.json");
    EXPECT_TRUE(after["dialog"].is_null());
    EXPECT_NE(labelled(after, "COPY"), nullptr) << "the window was read again";
    const json* clicked = labelled(after, "A.TXT");
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ((*clicked)["state"].get<int>() & 1, 0) << "the click made during the copy selected nothing";
}

TEST_F(long_work, closing_the_window_during_a_copy_asks_whether_to_stop_and_quit) {
    start();
    sessions::outcome asked = s.run(open_c + drag_many + "close\ndump asked.json\n");
    const json& dump = asked.dump("asked.json");
    ASSERT_TRUE(sessions::alert_says(dump, "quit")) << asked.summary();

    // Go on (the default): the copy goes to its end, then the script's end
    // quits. Each run starts without the copy, so the items stay in place.
    fs::remove_all(s.drive_folder('C') / "COPY");
    sessions::outcome go_on = s.run(open_c + drag_many + "close\nkey Enter\n");
    EXPECT_EQ(go_on.exit_code, 0) << go_on.summary();
    EXPECT_EQ(whole_copies(), small_files);

    fs::remove_all(s.drive_folder('C') / "COPY");
    std::string stop_quit;
    for (const json& o : dump["dialog"]["objects"])
        if (o["text"] == "Stop, quit") stop_quit = sessions::centre_of(o["rect"]);
    ASSERT_FALSE(stop_quit.empty()) << dump["dialog"].dump();
    // Stop and quit: the copy stops, says so, and the program ends before
    // the script does.
    sessions::outcome quit = s.run(open_c + drag_many + "close\nclick " + stop_quit +
                                   "\ndump stopped.json\nkey Enter\nwait 1\ndump never.json\n");
    EXPECT_EQ(quit.exit_code, 0) << quit.summary();
    EXPECT_TRUE(sessions::alert_says(quit.dump("stopped.json"), "Stopped"));
    EXPECT_EQ(quit.dumps.count("never.json"), 0u) << "the program quit";
    EXPECT_LT(whole_copies(), small_files);
}

TEST_F(long_work, escape_stops_the_count_pass_of_a_large_tree_and_nothing_is_copied) {
    for (int i = 0; i < 1000; ++i) s.make_folder('C', "TREE/F" + std::to_string(i));
    start();
    const json* tree = labelled(window, "TREE");
    ASSERT_NE(tree, nullptr);
    const std::string at = sessions::centre_of((*tree)["rect"]);
    // A look every eight folders counted; the confirmation never comes.
    sessions::outcome out = s.run(open_c + "click " + at + "\nmove " + at + "\npress\nmove " + background +
                                  "\nrelease\nkey Escape\nwait 10000\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("after.json")["dialog"].is_null()) << out.dump("after.json")["dialog"].dump();
    EXPECT_EQ(std::distance(fs::directory_iterator(s.drive_folder('C')), fs::directory_iterator()), 4)
        << "A.TXT, KORVANE, MANY and TREE, no copy";
}

TEST_F(long_work, stop_during_a_large_file_leaves_no_file_under_its_name) {
    start(true);
    sessions::outcome look = s.run(open_c + drag_big);
    const json& confirm = look.dump("confirm.json");
    ASSERT_EQ(confirm["dialog"]["tree"], 9) << look.summary();
    // The click on Stop is taken a second into the copy of 2 GiB; the next
    // line a second later finds the copy over.
    sessions::outcome out = s.run(open_c + drag_big + "key Enter\nclick " + centre_of_object(confirm, 5) +
                                  "\ndump stopped.json\nkey Enter\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(sessions::alert_says(out.dump("stopped.json"), "Stopped: 0 files"));
    const fs::path folder = s.drive_folder('C') / "DEST" / "BIG";
    EXPECT_FALSE(fs::exists(folder / "HUGE.DAT"));
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder)) ADD_FAILURE() << "left behind: " << e.path();
}

}  // namespace
