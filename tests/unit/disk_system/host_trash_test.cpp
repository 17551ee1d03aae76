// EBh moves what is deleted into the host's trash: a file and a folder on a
// host folder drive land in the trash of the test's own data folder with a
// .trashinfo naming their place, and come back whole through GIO; a
// diskette, the host setting `--trash erase`, a read-only file and a trash
// that cannot be made refuse, each as the shell needs to tell them apart.
#include <cstdlib>

#include "tests/support/host_trash_files.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

struct host_trash : dos_fixture {
    static fs::path data_folder() { return std::getenv("XDG_DATA_HOME"); }
    // EBh AL 0 for a drive letter: 1 trash, 0 erase, or the error.
    int goes_to_trash(char letter) {
        registers r;
        r.dx = std::uint16_t(letter - 'A' + 1);
        r = call(0xEB00, r);
        return r.carry() ? -int(r.ax) : r.ax;
    }
    std::uint16_t throw_away(const std::string& path) { return error_of(call_path(0xEB01, path)); }
};

TEST_F(host_trash, a_file_and_a_folder_go_to_the_host_trash_and_come_back_whole) {
    write_host_file(host("letter one.txt"), "Dear Sir");
    write_host_file(host("Folder/inner/deep.txt"), "deep");
    write_host_file(host("Folder/top.txt"), "top");
    ASSERT_EQ(goes_to_trash('C'), 1);

    EXPECT_EQ(throw_away("C:\\LETTER~1.TXT"), 0);
    EXPECT_EQ(throw_away("C:\\FOLDER"), 0);
    EXPECT_FALSE(fs::exists(host("letter one.txt")));
    EXPECT_FALSE(fs::exists(host("Folder")));

    for (const char* name : {"letter one.txt", "Folder"}) {
        auto t = trash_files::find(data_folder(), fs::canonical(root.path()) / name);
        ASSERT_TRUE(t) << name << " has no .trashinfo naming its place";
        EXPECT_TRUE(trash_files::restore(*t)) << name;
    }
    EXPECT_EQ(read_host_file(host("letter one.txt")), "Dear Sir");
    EXPECT_EQ(read_host_file(host("Folder/inner/deep.txt")), "deep");
    EXPECT_EQ(read_host_file(host("Folder/top.txt")), "top");
}

TEST_F(host_trash, where_deleting_erases_or_the_trash_refuses_the_entry_stays) {
    temp_folder diskette;
    ASSERT_TRUE(dos->map_drive({'A', diskette.path(), true, ""}));
    write_host_file(diskette.path() / "DISK.TXT", "d");
    write_host_file(host("LOCKED.TXT"), "l");
    fs::permissions(host("LOCKED.TXT"), fs::perms::owner_write, fs::perm_options::remove);
    write_host_file(host("KEEP.TXT"), "k");

    EXPECT_EQ(goes_to_trash('A'), 0);
    EXPECT_EQ(throw_away("A:\\DISK.TXT"), 1);
    EXPECT_EQ(throw_away("C:\\LOCKED.TXT"), 5);
    EXPECT_EQ(throw_away("C:\\NOTHERE.TXT"), 2);
    EXPECT_EQ(throw_away("C:\\..\\KEEP.TXT"), 5);
    EXPECT_EQ(goes_to_trash('Q'), -15);

    // A trash folder that cannot be made: the host's trash refuses.
    fs::path trash = data_folder() / "Trash";
    ASSERT_FALSE(fs::exists(trash / "info" / "KEEP.TXT.trashinfo"));
    fs::path set_aside = data_folder() / "Trash.aside";
    if (fs::exists(trash)) fs::rename(trash, set_aside);
    write_host_file(trash, "not a folder");
    EXPECT_EQ(throw_away("C:\\KEEP.TXT"), trash_refused);
    fs::remove(trash);
    if (fs::exists(set_aside)) fs::rename(set_aside, trash);

    dos->erase_instead_of_trash(true);
    EXPECT_EQ(goes_to_trash('C'), 0);
    EXPECT_EQ(throw_away("C:\\KEEP.TXT"), 1);
    EXPECT_TRUE(fs::exists(diskette.path() / "DISK.TXT"));
    EXPECT_TRUE(fs::exists(host("LOCKED.TXT")));
    EXPECT_TRUE(fs::exists(host("KEEP.TXT")));
}

}  // namespace
}  // namespace host::testing
