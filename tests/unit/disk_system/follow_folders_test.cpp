// EAh follows folders for changes made on the host: a change to a followed
// folder gives its number once, two numbers of one folder both, a number
// given back none; what happened before the folder was followed is not a
// change; paths outside a drive or of no folder are refused.
#include <set>

#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

struct follow_folders : dos_fixture {
    std::uint16_t follow(const std::string& search_path) {
        registers r = call_path(0xEA00, search_path);
        EXPECT_FALSE(r.carry()) << search_path << " error " << r.ax;
        return r.ax;
    }
    void stop(std::uint16_t number) {
        registers r;
        r.bx = number;
        call(0xEA01, r);
    }
    std::set<std::uint16_t> changed() {
        std::set<std::uint16_t> numbers;
        for (;;) {
            registers r = call(0xEA02);
            EXPECT_FALSE(r.carry());
            if (r.ax == 0) return numbers;
            numbers.insert(r.ax);
        }
    }
};

TEST_F(follow_folders, a_change_on_the_host_gives_the_folders_numbers_once) {
    fs::create_directories(host("DOCS"));
    write_host_file(host("early.txt"), "before");
    std::uint16_t root = follow("C:\\*.*");
    std::uint16_t docs = follow("C:\\DOCS\\*.*");
    std::uint16_t docs_again = follow("C:\\DOCS\\*.*");
    EXPECT_TRUE(changed().empty());

    write_host_file(host("DOCS/new.txt"), "x");
    EXPECT_EQ(changed(), (std::set<std::uint16_t>{docs, docs_again}));
    EXPECT_TRUE(changed().empty());

    stop(docs);
    fs::remove(host("DOCS/new.txt"));
    EXPECT_EQ(changed(), std::set<std::uint16_t>{docs_again});

    // The folder itself gone: its number says so, and then nothing more.
    fs::remove_all(host("DOCS"));
    EXPECT_EQ(changed(), (std::set<std::uint16_t>{root, docs_again}));
    write_host_file(host("later.txt"), "x");
    EXPECT_EQ(changed(), std::set<std::uint16_t>{root});
}

// A window gives its number back and takes a new one at every read: what
// changed in between is not a change of the new number, whether the
// folder's watch stayed (idle) or was taken down after many others.
TEST_F(follow_folders, a_folder_followed_again_counts_only_what_changes_after) {
    for (int i = 0; i < 12; ++i) fs::create_directories(host("F" + std::to_string(i)));
    std::uint16_t first = follow("C:\\F0\\*.*");
    stop(first);
    write_host_file(host("F0/between.txt"), "x");
    std::uint16_t again = follow("C:\\F0\\*.*");
    EXPECT_TRUE(changed().empty());
    write_host_file(host("F0/after.txt"), "x");
    EXPECT_EQ(changed(), std::set<std::uint16_t>{again});

    stop(again);
    for (int i = 1; i < 12; ++i) stop(follow("C:\\F" + std::to_string(i) + "\\*.*"));
    write_host_file(host("F0/unfollowed.txt"), "x");
    std::uint16_t later = follow("C:\\F0\\*.*");
    EXPECT_TRUE(changed().empty());
    fs::remove(host("F0/after.txt"));
    EXPECT_EQ(changed(), std::set<std::uint16_t>{later});
}

TEST_F(follow_folders, paths_outside_the_drive_or_of_no_folder_are_refused) {
    write_host_file(host("FILE.TXT"), "x");
    struct row {
        const char* path;
        std::uint16_t error;
    } rows[] = {
        {"C:\\..\\*.*", 5},
        {"C:\\NOWHERE\\*.*", 3},
        {"C:\\FILE.TXT\\*.*", 3},
        {"Q:\\*.*", 15},
    };
    for (const row& r : rows) EXPECT_EQ(error_of(call_path(0xEA00, r.path)), r.error) << r.path;
}

}  // namespace
}  // namespace host::testing
