// Deleting the selection as a drop on the trash asks: whole trees, hidden
// and system files inside them included, after the confirmation when the
// settings ask for it; where deleting erases, a file that cannot be deleted
// stops the operation. (What goes into the host's trash instead:
// tests/sessions/trash_test.cpp.)
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using deleting = fileops_fixture;
namespace fs = std::filesystem;

TEST_F(deleting, a_tree_goes_with_its_hidden_and_system_files_after_the_confirmation) {
    write_text("A/ONE.TXT", "1");
    write_text("A/B/TWO.TXT", "2");
    write_text("A/B/H.SYS", "h");
    write_text("KEEP.TXT", "k");
    set_dos_attributes("A/B/H.SYS", "0x6");
    std::string files_left;
    run("", [&] {
        confirm_deletes() = 1;
        // Cancelled first: nothing goes.
        user(dump_line("asked.json") + click_on(fileops_resources::delete_tree, fileops_resources::cancel));
        EXPECT_EQ(delete_selection(items_of("", {"A"})), 1);
        EXPECT_TRUE(exists("A/B/H.SYS"));
        user("key Enter\n");
        EXPECT_EQ(delete_selection(items_of("", {"A"})), 1);
        files_left = field_text(fileops_resources::delete_tree, fileops_resources::count_files);
    });
    EXPECT_EQ(dialog_of("asked.json", {2, 3}), "dialog 10|2|3");
    EXPECT_FALSE(exists("A"));
    EXPECT_TRUE(exists("KEEP.TXT"));
    EXPECT_EQ(files_left, "0");
    EXPECT_TRUE(alerts.empty());
}

TEST_F(deleting, a_read_only_file_stops_the_delete_with_the_disk_systems_error) {
    write_text("A.TXT", "a");
    write_text("B.TXT", "b");
    write_text("F/C.TXT", "c");
    write_text("F/D.TXT", "d");
    fs::permissions(host("A.TXT"), fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(host("F/C.TXT"), fs::perms::owner_write, fs::perm_options::remove);
    dos->erase_instead_of_trash(true);  // into the host's trash, F would go whole
    run("key Enter\nkey Enter\n", [&] {
        EXPECT_EQ(delete_selection(items_of("", {"A.TXT", "B.TXT"})), 1);
        EXPECT_EQ(delete_selection(items_of("", {"F"})), 1);
    });
    EXPECT_EQ(alerts, (std::vector<std::string>{"error 5", "error 5"}));
    EXPECT_TRUE(exists("A.TXT"));
    EXPECT_TRUE(exists("B.TXT")) << "the operation stops at the first error";
    EXPECT_TRUE(exists("F/C.TXT"));
    EXPECT_TRUE(exists("F"));
}

TEST_F(deleting, a_tree_nested_deeper_than_the_walk_reaches_stops_when_its_folder_cannot_go) {
    write_text("T/1/2/3/4/5/6/7/8/DEEP.TXT", "deep");
    write_text("T/1/2/3/4/5/6/7/SEVEN.TXT", "7");
    dos->erase_instead_of_trash(true);
    run("key Enter\n", [&] { EXPECT_EQ(delete_selection(items_of("", {"T"})), 1); });
    EXPECT_EQ(alerts, std::vector<std::string>{"error 5"});
    EXPECT_EQ(contents("T/1/2/3/4/5/6/7/8/DEEP.TXT"), "deep");
    EXPECT_FALSE(exists("T/1/2/3/4/5/6/7/SEVEN.TXT"));
}

}  // namespace
