// What of a drop from the host's file manager can be copied: files and
// folders that can be read; not links, devices or pipes, nor what a DOS disk
// cannot hold or show.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/boot/host_drop.h"
#include "tests/support/unprivileged.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(host_drop, what_a_drop_may_hold) {
    fs::path t = fs::temp_directory_path() / ("korvane-drop-" + std::to_string(::getpid()));
    fs::create_directories(t / "folder");
    std::ofstream(t / "letter.txt") << "dear sir";
    std::ofstream(t / ".hidden") << "x";
    fs::create_symlink(t / "letter.txt", t / "link.txt");
    ::mkfifo((t / "pipe").c_str(), 0600);
    { std::ofstream big(t / "big.bin"); }
    fs::resize_file(t / "big.bin", 0x100000000ull);  // sparse: 4 GiB, one byte past what DOS sizes hold

    struct row {
        const char* name;
        std::string refusal;  // empty: copied
    } rows[] = {
        {"letter.txt", ""},
        {"folder", ""},
        {"gone.txt", "is gone or cannot be read"},
        {"link.txt", "is a link"},
        {"pipe", "is not a file or a folder"},
        {".hidden", "has a name a DOS disk cannot show"},
        {"big.bin", "is larger than a DOS disk can hold"},
    };
    for (const row& r : rows) EXPECT_EQ(refusal_of_dropped(t / r.name), r.refusal) << r.name;
    fs::permissions(t / "letter.txt", fs::perms::none);
    test_environment::as_unprivileged([&] { EXPECT_EQ(refusal_of_dropped(t / "letter.txt"), "cannot be read"); });
    fs::remove_all(t);
}

}  // namespace
}  // namespace host
