// The trash gives things back: on a drive that is a host folder, a file and
// a folder deleted go into the host's trash (the test's own data folder),
// each with a .trashinfo naming its place, and come back whole through
// GIO; on a diskette and under `--trash erase` they are erased, and the
// confirmation says which will happen; what the host's trash refuses is
// named in one alert that asks whether to erase it instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "session_runner.h"
#include "tests/support/host_trash_files.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class trash_test : public ::testing::Test {
protected:
    void SetUp() override {
        s.add_diskette();
        s.put_file('C', "NOTE.TXT", "a note");
        s.put_file('C', "LETTERS/BANK.TXT", "dear sir");
        s.put_file('C', "LETTERS/OLD/AUNT.TXT", "dear aunt");
        s.put_file('A', "DISK.TXT", "on the diskette");
    }

    // The texts of the dialog on screen that are not hidden.
    static std::string shown_text(const json& dump) {
        std::string out;
        if (!dump["dialog"].is_object()) return out;
        for (const json& o : dump["dialog"]["objects"])
            if (!(o["flags"].get<int>() & 0x40) && o.contains("text")) out += o["text"].get<std::string>() + "|";
        return out;
    }
    std::optional<trash_files::trashed> in_trash(char drive, const std::string& name) {
        return trash_files::find(s.data_folder(), fs::canonical(s.drive_folder(drive)) / name);
    }

    sessions::session s;
};

TEST_F(trash_test, a_file_and_a_folder_go_to_the_host_trash_and_come_back_whole) {
    sessions::outcome out = s.run(
        "type h\nkey Enter\n"
        "type n\nkey Delete\ndump asked.json\nkey Enter\n"
        "type l\nkey Delete\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    const std::string asked = shown_text(out.dump("asked.json"));
    EXPECT_NE(asked.find("host's trash"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("cannot be brought back"), std::string::npos) << asked;

    EXPECT_FALSE(s.read_file('C', "NOTE.TXT"));
    EXPECT_FALSE(fs::exists(s.drive_folder('C') / "LETTERS"));
    for (const char* name : {"NOTE.TXT", "LETTERS"}) {
        auto t = in_trash('C', name);
        ASSERT_TRUE(t) << name << " is not in the host's trash with its place";
        EXPECT_TRUE(trash_files::restore(*t)) << name;
    }
    EXPECT_EQ(s.read_file('C', "NOTE.TXT"), "a note");
    EXPECT_EQ(s.read_file('C', "LETTERS/BANK.TXT"), "dear sir");
    EXPECT_EQ(s.read_file('C', "LETTERS/OLD/AUNT.TXT"), "dear aunt");
}

TEST_F(trash_test, a_diskette_and_trash_erase_erase_and_say_so) {
    struct row {
        const char* what;
        std::vector<std::string> options;
        std::string script;
        char drive;
        const char* name;
    } rows[] = {
        {"a diskette", {}, "type d\nkey Enter\ntype d\nkey Delete\n", 'A', "DISK.TXT"},
        {"--trash erase", {"--trash", "erase"}, "type h\nkey Enter\ntype n\nkey Delete\n", 'C', "NOTE.TXT"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        s.options = r.options;
        sessions::outcome out = s.run(r.script + "dump asked.json\nkey Enter\ndump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        const std::string asked = shown_text(out.dump("asked.json"));
        EXPECT_NE(asked.find("cannot be brought back"), std::string::npos) << asked;
        EXPECT_EQ(asked.find("trash"), std::string::npos) << asked;
        EXPECT_FALSE(s.read_file(r.drive, r.name));
        EXPECT_FALSE(in_trash(r.drive, r.name)) << "erased, not in the host's trash";
    }
}

TEST_F(trash_test, what_the_host_trash_refuses_is_named_and_erased_only_when_the_user_says_so) {
    // A trash folder that cannot be made: the host's trash takes nothing.
    fs::create_directories(s.data_folder());
    { std::ofstream(s.data_folder() / "Trash") << "not a folder"; }
    sessions::scripted_run run = s.start_script();
    run.send("type h\nkey Enter\ntype n\nkey Delete\nkey Enter\n");
    json refused = run.dump("refused.json");
    const std::string says = sessions::alert_text(refused);
    EXPECT_NE(says.find("NOTE.TXT"), std::string::npos) << says;
    EXPECT_NE(says.find("Erase them instead?"), std::string::npos) << says;
    run.send("key Enter\n");  // Keep, the default
    json kept = run.dump("kept.json");
    EXPECT_EQ(sessions::alert_text(kept), "<no alert>");
    EXPECT_EQ(s.read_file('C', "NOTE.TXT"), "a note");

    run.send("type n\nkey Delete\nkey Enter\n");  // read again, the window holds no selection
    json again = run.dump("again.json");
    std::string erase;
    for (const json& o : again["dialog"]["objects"])
        if (o.contains("text") && o["text"] == "Erase") erase = sessions::centre_of(o["rect"]);
    ASSERT_FALSE(erase.empty()) << sessions::alert_text(again);
    run.send("click " + erase + "\n");
    json erased = run.dump("erased.json");
    EXPECT_FALSE(s.read_file('C', "NOTE.TXT")) << sessions::dialog_text(erased);
    EXPECT_EQ(run.finish(), 0) << run.error_text();
}

}  // namespace
