// The trash and the keys in the real window: a file deleted with Delete
// goes into the host's trash (found there with its place), and a copy of
// another is pasted into the diskette's window with Ctrl+C and Ctrl+V.
// Every step is played headless first; the window must show the same frame
// after each.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/journey_fixture.h"
#include "tests/support/host_trash_files.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class trash_and_paste_in_the_window : public e2e::journey_test {
protected:
    void prepare(sessions::session& s) override {
        s.add_diskette();
        s.put_file('C', "LETTERS/BANK.TXT", "dear sir");
        s.put_file('C', "LETTERS/BILLS.TXT", "to pay");
    }
    static bool in_trash(sessions::session& s, const std::string& name) {
        return trash_files::find(s.data_folder(), std::filesystem::canonical(s.drive_folder('C')) / "LETTERS" / name)
            .has_value();
    }
};

TEST_F(trash_and_paste_in_the_window, a_deleted_file_is_in_the_host_trash_and_a_copy_is_pasted) {
    j.add("type h");
    j.add("key Enter");
    j.add("type l");
    j.add("key Enter");
    j.add("type bi");
    j.add("key Delete\ndump asked.json");
    j.add("key Enter");
    j.add("type ba");
    j.add("key ctrl+C");
    j.add("key shift+Tab");
    j.add("type d");
    j.add("key Enter");
    j.add("key ctrl+V\ndump paste.json");
    j.add("key Enter");
    j.add("key ctrl+q");

    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(out.dump("asked.json")["dialog"]["tree"], 10) << sessions::dialog_text(out.dump("asked.json"));
    EXPECT_EQ(out.dump("paste.json")["dialog"]["tree"], 9) << sessions::dialog_text(out.dump("paste.json"));
    EXPECT_TRUE(in_trash(headless, "BILLS.TXT"));
    EXPECT_EQ(headless.read_file('A', "BANK.TXT"), "dear sir");

    sessions::running_program program =
        windowed.start_window({"--scale", "2"}, {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}});
    e2e::live_window window(x, "Korvane");
    ASSERT_TRUE(window.find(20s)) << "no window appeared; " << program.error_text();
    EXPECT_EQ(j.replay(window, out, windowed.output_folder()), "");
    std::optional<int> code = program.wait(20s);
    ASSERT_TRUE(code) << "Ctrl+Q did not end the program";
    EXPECT_EQ(*code, 0) << program.error_text();
    EXPECT_FALSE(windowed.read_file('C', "LETTERS/BILLS.TXT"));
    EXPECT_TRUE(in_trash(windowed, "BILLS.TXT")) << "not in the host's trash with its place";
    EXPECT_EQ(windowed.read_file('A', "BANK.TXT"), "dear sir");
    EXPECT_EQ(windowed.read_file('C', "LETTERS/BANK.TXT"), "dear sir");
}

}  // namespace
