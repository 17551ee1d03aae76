// The keyboard alone in the real window: a disk and a folder opened by
// typing the first letter of their labels and Enter, a file selected by
// typing its first letters one after another, deleted with Delete through
// the trash and its confirmation, and Ctrl+Q. The pointer is never moved
// or pressed. Every step is played headless first; the window must show
// the same frame after each, and the host must have lost that file alone.
#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/journey_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using sessions::selected_labels;
using sessions::window_titles;

class keyboard_in_the_window : public e2e::journey_test {
protected:
    // B, BI and BIR each select another file: BANK, BILLS, BIRDS.
    void prepare(sessions::session& s) override {
        s.add_diskette();
        s.put_file('C', "LETTERS/BANK.TXT", "dear sir");
        s.put_file('C', "LETTERS/BILLS.TXT", "to pay");
        s.put_file('C', "LETTERS/BIRDS.TXT", "seen today");
        s.put_file('A', "HOLD.TXT", "on the diskette");
    }
};

TEST_F(keyboard_in_the_window, opens_a_disk_and_a_folder_selects_by_name_deletes_and_quits) {
    j.add("type h\ndump disk.json");
    j.add("key Enter\ndump root.json");
    j.add("type l\ndump folder.json");
    j.add("key Enter\ndump letters.json");
    j.add("type b\ndump b.json");
    j.add("type i\ndump bi.json");
    j.add("type r\ndump bir.json");
    j.add("key Delete\ndump asked.json");
    j.add("key Enter\ndump deleted.json");
    j.add("key ctrl+q");

    sessions::outcome out = headless.run(j.script());
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_EQ(selected_labels(out.dump("disk.json")), std::set<std::string>{"Hard disk"});
    EXPECT_EQ(window_titles(out.dump("root.json")), std::set<std::string>{" C:\\ "});
    EXPECT_EQ(selected_labels(out.dump("folder.json")), std::set<std::string>{"LETTERS"});
    EXPECT_EQ(window_titles(out.dump("letters.json")), std::set<std::string>{" C:\\LETTERS\\ "});
    EXPECT_EQ(selected_labels(out.dump("b.json")), std::set<std::string>{"BANK.TXT"});
    EXPECT_EQ(selected_labels(out.dump("bi.json")), std::set<std::string>{"BILLS.TXT"});
    EXPECT_EQ(selected_labels(out.dump("bir.json")), std::set<std::string>{"BIRDS.TXT"});
    const json& asked = out.dump("asked.json");
    ASSERT_TRUE(asked["dialog"].is_object()) << "Delete asked nothing";
    EXPECT_EQ(asked["dialog"]["tree"], 10) << sessions::dialog_text(asked);
    const json& deleted = out.dump("deleted.json");
    EXPECT_TRUE(deleted["dialog"].is_null());
    EXPECT_EQ(e2e::labelled(deleted, "BIRDS.TXT"), nullptr) << "the window was not read again";
    EXPECT_NE(e2e::labelled(deleted, "BILLS.TXT"), nullptr);
    EXPECT_FALSE(headless.read_file('C', "LETTERS/BIRDS.TXT"));

    sessions::running_program program =
        windowed.start_window({"--scale", "2"}, {{"DISPLAY", x.name()}, {"SDL_AUDIODRIVER", "dummy"}});
    e2e::live_window window(x, "Korvane");
    ASSERT_TRUE(window.find(20s)) << "no window appeared; " << program.error_text();
    EXPECT_EQ(j.replay(window, out, windowed.output_folder()), "");
    std::optional<int> code = program.wait(20s);
    ASSERT_TRUE(code) << "Ctrl+Q did not end the program";
    EXPECT_EQ(*code, 0) << program.error_text();
    EXPECT_FALSE(windowed.read_file('C', "LETTERS/BIRDS.TXT")) << "the file is still on the host";
    EXPECT_EQ(windowed.read_file('C', "LETTERS/BANK.TXT"), "dear sir");
    EXPECT_EQ(windowed.read_file('C', "LETTERS/BILLS.TXT"), "to pay");
    EXPECT_EQ(windowed.read_file('A', "HOLD.TXT"), "on the diskette");
}

}  // namespace
