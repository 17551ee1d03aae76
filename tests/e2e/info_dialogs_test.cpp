// New folders and file information in the real window: drive C: opened,
// File > New folder given a name, a file's information dialog used to
// rename it, a folder's information read; each step shows in the window
// what the headless run showed, and the host has the folder and the new
// name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "tests/e2e/journey_fixture.h"

namespace {

using nlohmann::json;

constexpr int file_title = 4, show_info = 19, new_folder = 21;

class info_in_the_window : public e2e::journey_test {
protected:
    void SetUp() override {
        e2e::journey_test::SetUp();
        if (!IsSkipped()) prepare(looking);
    }
    void prepare(sessions::session& s) override {
        put_notes(s);
        s.environment.push_back({"TZ", "UTC"});
    }
    // The information dialogs show times: every run's NOTES.TXT has one.
    static void put_notes(sessions::session& s) {
        s.put_file('C', "NOTES.TXT", "first notes");
        std::filesystem::last_write_time(s.drive_folder('C') / "NOTES.TXT", noted_at);
    }
    static inline const std::filesystem::file_time_type noted_at =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30);

    sessions::session looking;

    // The dump after the steps so far, played on a drive set back to how
    // the journey finds it: the steps make a folder and rename a file.
    json look() {
        std::filesystem::remove_all(looking.drive_folder('C') / "REPORTS");
        std::filesystem::remove(looking.drive_folder('C') / "MEMO.TXT");
        put_notes(looking);
        return j.look(looking);
    }

    static std::string click_on(const json& dump, const std::string& label, int clicks = 1) {
        const json* o = e2e::labelled(dump, label);
        return o ? "click " + e2e::centre((*o)["rect"]) + " " + std::to_string(clicks) : "# no " + label;
    }
};

TEST_F(info_in_the_window, a_folder_is_made_and_a_file_renamed) {
    json desk = look();
    j.add(click_on(desk, "Hard disk", 2));
    j.add(e2e::choose(desk, file_title, new_folder));
    j.add("type reports");
    j.add("key Enter");
    json c = look();
    ASSERT_TRUE(e2e::labelled(c, "REPORTS"))
        << "no new folder in the window: " << c["dialog"].dump() << c["windows"].dump();
    j.add(click_on(c, "NOTES.TXT"));
    j.add(e2e::choose(desk, file_title, show_info));
    j.add("key Escape");
    j.add("type memo.txt");
    j.add("key Enter");
    c = look();
    j.add(click_on(c, "REPORTS"));
    j.add(e2e::choose(desk, file_title, show_info));
    j.add("dump folder.json");
    j.add("key Enter");
    j.add("close");

    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("folder.json")["dialog"]["tree"], 3);
    EXPECT_TRUE(std::filesystem::is_directory(headless.drive_folder('C') / "REPORTS"));
    EXPECT_EQ(headless.read_file('C', "MEMO.TXT"), "first notes");

    // The window's run makes REPORTS later than the headless one, perhaps
    // in another minute: it gets the headless folder's time before each
    // action, so the folder's information shows the same time.
    const auto made_headless = std::filesystem::last_write_time(headless.drive_folder('C') / "REPORTS");
    j.before_each_action = [&] {
        std::error_code absent;
        std::filesystem::last_write_time(windowed.drive_folder('C') / "REPORTS", made_headless, absent);
    };
    ASSERT_EQ(j.replay_in_window(x, windowed, out), "");
    EXPECT_TRUE(std::filesystem::is_directory(windowed.drive_folder('C') / "REPORTS"));
    EXPECT_EQ(windowed.read_file('C', "MEMO.TXT"), "first notes");
    EXPECT_FALSE(windowed.read_file('C', "NOTES.TXT"));
}

}  // namespace
