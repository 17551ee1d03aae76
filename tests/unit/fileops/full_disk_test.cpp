// A copy onto a diskette that fills up: the file that does not fit leaves
// nothing behind under its name, alert 28 says it was not copied, the
// operation stops, and what was copied before it stays. A file being
// replaced keeps its old contents when the new ones do not fit.
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using full_disk = fileops_fixture;
namespace fs = std::filesystem;

constexpr std::uint32_t diskette_360k = 368640;  // 354 clusters of 1024 bytes

TEST_F(full_disk, the_file_that_does_not_fit_is_removed_and_the_operation_stops) {
    write_file("S/A.TXT", 100 * 1024);
    write_file("S/B.TXT", 300 * 1024);
    write_file("S/C.TXT", 10 * 1024);
    const fs::path a = root.parent_path() / (root.filename().string() + "-A");
    fs::create_directories(a);
    run("key Enter\n", [&] {
        ASSERT_TRUE(dos->map_drive({'A', a, true, "", diskette_360k}));
        EXPECT_EQ(copy_into(items_of("S"), "A:\\*.*"), 1);
    });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("not copied"), std::string::npos) << alerts[0];
    EXPECT_EQ(fs::file_size(a / "A.TXT"), 100u * 1024);
    EXPECT_FALSE(fs::exists(a / "B.TXT")) << "no partial file under the copy's name";
    EXPECT_FALSE(fs::exists(a / "C.TXT")) << "the operation stopped";
    EXPECT_EQ(names_in(a), std::set<std::string>{"A.TXT"});
    fs::remove_all(a);
}

TEST_F(full_disk, a_replaced_file_keeps_its_old_contents_and_host_name_when_the_new_ones_do_not_fit) {
    write_file("S/my letter.txt", 200 * 1024);
    const fs::path a = root.parent_path() / (root.filename().string() + "-A");
    fs::create_directories(a);
    std::ofstream(a / "my letter.txt") << std::string(200 * 1024, 'o');
    run("key Enter\nkey Enter\n", [&] {
        ASSERT_TRUE(dos->map_drive({'A', a, true, "", diskette_360k}));
        // Enter keeps the name MYLETT~1.TXT (replace), Enter answers alert 28.
        EXPECT_EQ(copy_into(items_of("S"), "A:\\*.*"), 1);
    });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("not copied"), std::string::npos) << alerts[0];
    EXPECT_EQ(names_in(a), std::set<std::string>{"my letter.txt"}) << "no temporary file is left";
    EXPECT_EQ(fs::file_size(a / "my letter.txt"), 200u * 1024);
    std::ifstream in(a / "my letter.txt");
    EXPECT_EQ(in.get(), 'o');
    fs::remove_all(a);
}

}  // namespace
