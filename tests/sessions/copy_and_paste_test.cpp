// Copy and paste by keyboard: Ctrl+C takes the selection, Ctrl+V copies it
// as a drop would, with its confirmation and name conflicts: into another
// window, onto a folder item, onto a disk icon, a whole disk into a
// window; nothing taken or no target does nothing.
#include <gtest/gtest.h>

#include <string>

#include "session_runner.h"

namespace {

using nlohmann::json;

class copy_and_paste_test : public ::testing::Test {
protected:
    void SetUp() override { fill(s); }
    static void fill(sessions::session& on) {
        on.add_diskette();
        on.put_file('C', "NOTE.TXT", "a note");
        on.put_file('C', "LETTERS/BANK.TXT", "dear sir");
        on.put_file('A', "DISK.TXT", "on the diskette");
    }
    static int dialog_tree(const json& dump) {
        return dump["dialog"].is_object() && dump["dialog"]["tree"].is_number() ? dump["dialog"]["tree"].get<int>()
                                                                                : -1;
    }

    sessions::session s;
};

// The hard disk's window with NOTE.TXT selected and taken by Ctrl+C.
constexpr const char* note_copied = "type h\nkey Enter\ntype n\nkey ctrl+C\n";
constexpr int copy_tree = 9, conflict_tree = 11;

TEST_F(copy_and_paste_test, pastes_copy_as_drops_do_with_their_confirmation) {
    struct row {
        const char* what;
        std::string script;  // ends with the paste
        char drive;
        const char* copy;
        const char* bytes;
    } rows[] = {
        {"into another window", std::string(note_copied) + "key shift+Tab\ntype d\nkey Enter\nkey ctrl+V\n", 'A',
         "NOTE.TXT", "a note"},
        {"onto a folder item", std::string(note_copied) + "type l\nkey ctrl+V\n", 'C', "LETTERS/NOTE.TXT", "a note"},
        {"onto a disk icon", std::string(note_copied) + "key shift+Tab\ntype d\nkey ctrl+V\n", 'A', "NOTE.TXT",
         "a note"},
        {"a whole disk into a window", "type d\nkey ctrl+C\ntype h\nkey Enter\nkey ctrl+V\n", 'C', "DISK.TXT",
         "on the diskette"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        sessions::session fresh;
        fill(fresh);
        sessions::outcome out = fresh.run(r.script + "dump asked.json\nkey Enter\ndump after.json\n");
        ASSERT_EQ(out.exit_code, 0) << out.summary();
        EXPECT_EQ(dialog_tree(out.dump("asked.json")), copy_tree) << sessions::dialog_text(out.dump("asked.json"));
        EXPECT_EQ(fresh.read_file(r.drive, r.copy), r.bytes);
        EXPECT_TRUE(out.dump("after.json")["dialog"].is_null());
    }
}

TEST_F(copy_and_paste_test, a_paste_into_the_same_folder_asks_for_a_name_and_nothing_taken_pastes_nothing) {
    sessions::outcome out = s.run(
        "type h\nkey Enter\nkey ctrl+V\ndump nothing.json\n"  // nothing taken yet
        "type n\nkey ctrl+C\nkey ctrl+V\nkey Enter\ndump conflict.json\n"
        "type copy.txt\nkey Enter\ndump after.json\n");
    ASSERT_EQ(out.exit_code, 0) << out.summary();
    EXPECT_TRUE(out.dump("nothing.json")["dialog"].is_null());
    EXPECT_EQ(dialog_tree(out.dump("conflict.json")), conflict_tree)
        << sessions::dialog_text(out.dump("conflict.json"));
    EXPECT_EQ(s.read_file('C', "COPY.TXT"), "a note");
    EXPECT_EQ(s.read_file('C', "NOTE.TXT"), "a note");
}

}  // namespace
