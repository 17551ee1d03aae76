// The count pass over the selected entries of a listed folder: files,
// folders (each walked folder counts itself) and bytes, hidden and system
// files inside folders included, and the mark of a folder nested deeper
// than the walk reaches.
#include "tests/support/environment.h"
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using count_pass = fileops_fixture;

TEST_F(count_pass, a_folder_holding_a_subfolder_counts_three_files_and_two_folders) {
    write_file("A/ONE.TXT", 100);
    write_file("A/TWO.TXT", 23);
    write_file("A/B/DEEP.TXT", 5);
    write_file("LOOSE.TXT", 1000);
    write_file("OTHER/X.TXT", 7);
    counted folder, mixed, everything;
    run("", [&] {
        folder = count_of(items_of("", {"A"}));
        mixed = count_of(items_of("", {"A", "LOOSE.TXT"}));
        everything = count_of(items_of(""));
    });
    EXPECT_EQ(folder.files, 3u);
    EXPECT_EQ(folder.folders, 2u);
    EXPECT_EQ(folder.bytes, 128u);
    EXPECT_FALSE(folder.too_deep);
    EXPECT_EQ(mixed.files, 4u);
    EXPECT_EQ(mixed.folders, 2u);
    EXPECT_EQ(mixed.bytes, 1128u);
    EXPECT_EQ(everything.files, 5u);
    EXPECT_EQ(everything.folders, 3u);
    EXPECT_EQ(everything.bytes, 1135u);
}

TEST_F(count_pass, hidden_and_system_files_count_inside_folders_only) {
    write_file("A/PLAIN.TXT", 1);
    write_file("A/SECRET.SYS", 10);
    write_file("TOP.SYS", 100);
    if (!set_dos_attributes("A/SECRET.SYS", "0x6") || !set_dos_attributes("TOP.SYS", "0x6"))
        SKIP_FOR_ENVIRONMENT("no user xattrs here");
    counted c;
    run("", [&] { c = count_of(items_of("")); });
    // The window does not list TOP.SYS, so it takes no part.
    EXPECT_EQ(c.files, 2u);
    EXPECT_EQ(c.bytes, 11u);
}

TEST_F(count_pass, a_folder_below_the_walks_deepest_level_is_marked) {
    // Seven levels below the selected folder are walked; an eighth is not.
    write_file("SEVEN/1/2/3/4/5/6/7/F.TXT", 3);
    write_file("EIGHT/1/2/3/4/5/6/7/8/F.TXT", 3);
    counted seven, eight;
    run("", [&] {
        seven = count_of(items_of("", {"SEVEN"}));
        eight = count_of(items_of("", {"EIGHT"}));
    });
    EXPECT_EQ(seven.files, 1u);
    EXPECT_EQ(seven.folders, 8u);
    EXPECT_FALSE(seven.too_deep);
    EXPECT_EQ(eight.files, 0u);
    EXPECT_EQ(eight.folders, 8u);
    EXPECT_TRUE(eight.too_deep);
}

TEST_F(count_pass, the_walk_counts_a_folder_from_its_search_path) {
    // As the information dialogs use it: the walk alone, on a path buffer
    // of the caller's that it leaves as it was.
    write_file("A/ONE.TXT", 4);
    write_file("A/B/C/TWO.TXT", 6);
    std::uint32_t files = 0, folders = 0;
    std::int16_t result = 0;
    std::string after;
    operation_counters counts{};
    run("", [&] {
        char* path = dirs_data().path_scratch;
        std::strcpy(path, "C:\\A\\*.*");
        operation_counts() = {};
        result = walk_folder(file_operation_codes::count, path, path, files, folders);
        counts = operation_counts();
        after = path;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(counts.files, 2u);
    EXPECT_EQ(counts.folders, 3u);  // A, B and C
    EXPECT_EQ(counts.bytes, 10u);
    EXPECT_EQ(after, "C:\\A\\*.*");
}

}  // namespace
