// The fields of the information dialogs on the trees of the built
// KORVANE.RSC: the largest sizes and counts shown whole without running
// into the next field, the date and time texts, and the counts of a walked
// folder without the folder itself.
#include "fileops/info_dialogs.h"
#include "frame/frame_storage.h"
#include "platform/dialogs.h"
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using info_fields = fileops_fixture;

constexpr std::int16_t file_info_tree = 1, disk_info_tree = 2, folder_info_tree = 3;

std::string text_of(far_address tree, std::int16_t field) {
    char buffer[256];
    field_get_text(tree, field, buffer);
    return buffer;
}

TEST_F(info_fields, the_largest_sizes_and_counts_are_shown_whole_and_stay_in_their_fields) {
    struct row {
        std::int16_t tree, field;
        std::uint32_t value;
        const char* text;
        std::int16_t next;  // the text field after it, or -1 for the last one
    };
    const row rows[] = {
        {file_info_tree, 3, 0xFFFFFFFFu, "4294967295", 4},  // the size of a file of 4 GiB less one byte
        {folder_info_tree, 5, 100000, "100000", 6},         // folders
        {folder_info_tree, 6, 100000, "100000", 7},         // files
        {folder_info_tree, 7, 0xFFFFFFFFu, "4294967295", -1}, {disk_info_tree, 5, 100000, "100000", 6},
        {disk_info_tree, 6, 0xFFFFFFFFu, "4294967295", 7},    {disk_info_tree, 7, 0xFFFFFFFFu, "4294967295", -1},
    };
    run("", [&] {
        for (const row& r : rows) {
            SCOPED_TRACE("tree " + std::to_string(r.tree) + " field " + std::to_string(r.field));
            far_address tree = resource_trees()[r.tree];
            // The next field holds a mark that an overrun would change.
            if (r.next >= 0) field_set_text(tree, r.next, "#");
            number_into_field(tree, r.field, r.value);
            EXPECT_EQ(text_of(tree, r.field), r.text);
            if (r.next >= 0) {
                EXPECT_EQ(text_of(tree, r.next), "#");
            }
        }
    });
}

TEST_F(info_fields, date_time_and_size_go_into_their_fields) {
    dir_entry record{};
    record.date = std::uint16_t(((1999 - 1980) << 9) | (12 << 5) | 31);
    record.time = std::uint16_t((13 << 11) | (7 << 5));
    std::string date, time, size;
    run("", [&] {
        far_address tree = resource_trees()[file_info_tree];
        date_time_size_fields(tree, &record, 4, 5, 3, 123456);
        date = text_of(tree, 4), time = text_of(tree, 5), size = text_of(tree, 3);
    });
    EXPECT_EQ(date, "123199");
    EXPECT_EQ(time, "0107pm");
    EXPECT_EQ(size, "123456");
}

TEST_F(info_fields, a_walked_folder_counts_what_it_holds_but_not_itself) {
    write_text("TOP/A.TXT", "aaaa");
    write_text("TOP/SUB/B.TXT", "bb");
    std::filesystem::create_directories(host("TOP/SUB/EMPTY"));
    std::int16_t counted = 0, missing = 1;
    std::string files, folders;
    std::uint32_t bytes = 0;
    run("key Enter\n", [&] {
        far_address tree = resource_trees()[folder_info_tree];
        counted = count_into_fields(tree, 6, 5, "C:\\TOP\\*.*");
        files = text_of(tree, 6), folders = text_of(tree, 5);
        bytes = operation_counts().bytes;
        // A folder that is not there: the disk system's error, no counts.
        missing = count_into_fields(tree, 6, 5, "C:\\GONE\\*.*");
    });
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(files, "2");
    EXPECT_EQ(folders, "2");
    EXPECT_EQ(bytes, 6u);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(alerts.size(), 1u);
}

}  // namespace
