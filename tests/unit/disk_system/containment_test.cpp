// No DOS path reaches outside its drive's folder, and a failed request leaves
// every file as it was.
#include <sys/stat.h>
#include <unistd.h>
#include <map>

#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

// Everything under a folder: names (links as "-> target"), contents and modes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        std::string name = fs::relative(e.path(), folder).string();
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + ":";
        if (e.is_symlink())
            what += "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            what += read_host_file(e.path());
        out[name] = what;
    }
    return out;
}

struct containment : dos_fixture {
    void SetUp() override {
        dos_fixture::SetUp();
        write_host_file(outside.path() / "SECRET.TXT", "outside the drive");
        fs::create_directory(outside.path() / "INNER");
        write_host_file(host("SUB/HERE.TXT"), "inside");
        write_host_file(host("A.TXT"), "a");
        fs::create_directory_symlink(outside.path(), host("LINK"));                             // absolute
        fs::create_directory_symlink("../" + outside.path().filename().string(), host("REL"));  // relative
        fs::create_symlink(outside.path() / "SECRET.TXT", host("FILELINK.TXT"));
        fs::create_directory_symlink("SUB", host("GOOD"));  // stays inside: allowed
    }

    // AX function with the path in DS:DX and, for 56h, the second path in ES:DI.
    registers request(std::uint16_t ax, const std::string& path, const std::string& second = "", std::uint16_t cx = 0) {
        registers r;
        far_address first = text(path, 0);
        far_address other = text(second, 1);
        r.ds = far_segment(first);
        r.dx = far_offset(first);
        r.es = far_segment(other);
        r.di = far_offset(other);
        r.cx = cx;
        set_find_area();
        return call(ax, r);
    }
};

TEST_F(containment, escapes_are_refused_with_a_dos_error) {
    auto before_outside = snapshot(outside.path());
    struct row {
        std::uint16_t ax;
        const char* path;
        const char* second;
        std::uint16_t error;
    } rows[] = {
        // ".." above the root, from the root and from a subfolder.
        {0x3D00, "C:\\..\\SECRET.TXT", "", dos_error::access_denied},
        {0x3D00, "C:\\SUB\\..\\..\\SECRET.TXT", "", dos_error::access_denied},
        {0x3D00, "..\\SECRET.TXT", "", dos_error::access_denied},
        {0x3C00, "C:\\..\\NEW.TXT", "", dos_error::access_denied},
        {0x3B00, "C:\\..", "", dos_error::access_denied},
        {0x4E00, "C:\\..\\*.*", "", dos_error::access_denied},
        // Links whose target lies outside: through a folder link, absolute or relative.
        {0x3D00, "C:\\LINK\\SECRET.TXT", "", dos_error::access_denied},
        {0x3D02, "C:\\REL\\SECRET.TXT", "", dos_error::access_denied},
        {0x3C00, "C:\\LINK\\NEW.TXT", "", dos_error::access_denied},
        {0x4100, "C:\\LINK\\SECRET.TXT", "", dos_error::access_denied},
        {0x4301, "C:\\REL\\SECRET.TXT", "", dos_error::access_denied},
        {0x3900, "C:\\LINK\\MADE", "", dos_error::access_denied},
        {0x3A00, "C:\\LINK\\INNER", "", dos_error::access_denied},
        {0x3B00, "C:\\LINK", "", dos_error::path_not_found},  // lists as a file, not a folder
        {0x3B00, "C:\\REL\\INNER", "", dos_error::access_denied},
        {0x4E00, "C:\\LINK\\*.*", "", dos_error::access_denied},
        {0x5600, "C:\\A.TXT", "C:\\LINK\\A.TXT", dos_error::access_denied},
        {0x5600, "C:\\LINK\\SECRET.TXT", "C:\\STOLEN.TXT", dos_error::access_denied},
        // A link to an outside file: neither read, emptied nor re-marked.
        {0x3D00, "C:\\FILELINK.TXT", "", dos_error::access_denied},
        {0x3C00, "C:\\FILELINK.TXT", "", dos_error::access_denied},
        {0x4301, "C:\\FILELINK.TXT", "", dos_error::access_denied},
        // The folder link itself is not removed as a folder.
        {0x3A00, "C:\\LINK", "", dos_error::access_denied},
        // A host path separator is no DOS name character.
        {0x3D00, "C:\\SUB/HERE.TXT", "", dos_error::access_denied},
        {0x3D00, "C:\\LINK/SECRET.TXT", "", dos_error::access_denied},
        {0x3C00, "C:\\X/Y.TXT", "", dos_error::access_denied},
        {0x3D00, "C:\\../SECRET.TXT", "", dos_error::access_denied},
        {0x3900, "C:\\SUB/NEW", "", dos_error::access_denied},
        {0x4E00, "C:\\SUB/*.*", "", dos_error::access_denied},
        {0x3D00, "C:\\SUB/X\\HERE.TXT", "", dos_error::path_not_found},
        {0x5600, "C:\\A.TXT", "C:\\..\\A.TXT", dos_error::access_denied},
    };
    for (auto& r : rows) {
        registers out = request(r.ax, r.path, r.second);
        EXPECT_TRUE(out.carry()) << std::hex << r.ax << " " << r.path;
        EXPECT_EQ(error_of(out), r.error) << std::hex << r.ax << " " << r.path << " " << r.second;
        EXPECT_EQ(snapshot(outside.path()), before_outside) << std::hex << r.ax << " " << r.path;
    }
    EXPECT_FALSE(fs::exists(host("STOLEN.TXT")));
    // The current folder never moved outside.
    registers where;
    where.dx = 3;
    far_address b = buffer();
    where.ds = far_segment(b);
    where.si = far_offset(b);
    ASSERT_FALSE(call(0x4700, where).carry());
    EXPECT_EQ(m.memory.read_string(b, 64), "");
}

TEST_F(containment, links_that_stay_inside_work_and_outside_ones_list_as_closed_files) {
    fs::create_directory_symlink(host("SUB"), host("ABS"));  // absolute, but inside the drive
    for (const char* path : {"C:\\GOOD\\HERE.TXT", "C:\\ABS\\HERE.TXT"}) {
        std::uint16_t h = open(path);
        EXPECT_EQ(read(h, 20), "inside") << path;
        close(h);
    }
    // An outside link shows as a plain empty file, not as what it points to.
    set_find_area();
    ASSERT_FALSE(call_path(0x4E00, "C:\\LINK", 0x16).carry());
    EXPECT_EQ(found_attributes() & dos_attribute::folder, 0);
    EXPECT_EQ(m.memory.read32(find_area() + 26), 0u);
    set_find_area();
    ASSERT_FALSE(call_path(0x4E00, "C:\\FILELINK.TXT", 0).carry());
    EXPECT_EQ(m.memory.read32(find_area() + 26), 0u);  // not the size of the outside file
    // Deleting the link removes the link; the file it named stays.
    EXPECT_EQ(error_of(call_path(0x4100, "C:\\FILELINK.TXT")), 0);
    EXPECT_FALSE(fs::is_symlink(host("FILELINK.TXT")));
    EXPECT_EQ(read_host_file(outside.path() / "SECRET.TXT"), "outside the drive");
}

TEST_F(containment, a_link_swapped_in_after_a_listing_still_cannot_escape) {
    // The folder SUB is listed, then replaced by a link to the outside before
    // the open: the open resolves the path again beneath the root.
    EXPECT_EQ(list("C:\\SUB\\*.*", 0), std::vector<std::string>{"HERE.TXT"});
    fs::remove_all(host("SUB"));
    fs::create_directory_symlink(outside.path(), host("SUB"));
    EXPECT_EQ(error_of(call_path(0x3D00, "C:\\SUB\\SECRET.TXT")), dos_error::access_denied);
}

TEST_F(containment, failed_requests_leave_every_file_as_it_was) {
    write_host_file(host("KEEP.TXT"), "read-only contents");
    ::chmod(host("KEEP.TXT").c_str(), 0444);
    write_host_file(host("B.TXT"), "b");
    write_host_file(host("FULL/ONE.TXT"), "1");
    fs::create_directory(host("EMPTY"));
    struct row {
        std::uint16_t ax;
        const char* path;
        const char* second;
        std::uint16_t cx;
        std::uint16_t error;
    } rows[] = {
        {0x3C00, "C:\\KEEP.TXT", "", 0, dos_error::access_denied},  // create over a read-only file
        {0x3C00, "C:\\MISSING\\NEW.TXT", "", 0, dos_error::path_not_found},
        {0x3C00, "C:\\SUB", "", 0, dos_error::access_denied},  // create over a folder
        {0x3C00, "C:\\NEW.TXT", "", dos_attribute::folder, dos_error::access_denied},
        {0x5600, "C:\\A.TXT", "C:\\B.TXT", 0, dos_error::access_denied},  // onto an existing file
        {0x5600, "C:\\A.TXT", "C:\\SUB", 0, dos_error::access_denied},    // onto an existing folder
        {0x5600, "C:\\A.TXT", "C:\\KEEP.TXT", 0, dos_error::access_denied},
        {0x5600, "C:\\NONE.TXT", "C:\\C.TXT", 0, dos_error::file_not_found},
        {0x5600, "C:\\A.TXT", "C:\\MISSING\\A.TXT", 0, dos_error::path_not_found},
        {0x5600, "C:\\A.TXT", "D:\\A.TXT", 0, dos_error::invalid_drive},
        {0x4100, "C:\\KEEP.TXT", "", 0, dos_error::access_denied},  // delete a read-only file
        {0x4100, "C:\\SUB", "", 0, dos_error::access_denied},       // delete a folder as a file
        {0x4100, "C:\\*.TXT", "", 0, dos_error::file_not_found},
        {0x3A00, "C:\\FULL", "", 0, dos_error::access_denied},    // not empty
        {0x3A00, "C:\\A.TXT", "", 0, dos_error::path_not_found},  // a file is no folder
        {0x3900, "C:\\A.TXT", "", 0, dos_error::access_denied},   // the name is taken
        {0x3900, "C:\\EMPTY", "", 0, dos_error::access_denied},
        {0x4301, "C:\\A.TXT", "", dos_attribute::volume, dos_error::access_denied},
    };
    auto before = snapshot(root.path());
    for (auto& r : rows) {
        registers out = request(r.ax, r.path, r.second, r.cx);
        EXPECT_EQ(error_of(out), r.error) << std::hex << r.ax << " " << r.path << " " << r.second;
        EXPECT_EQ(snapshot(root.path()), before) << std::hex << r.ax << " " << r.path << " " << r.second;
    }

    // A write through a handle opened for reading fails and changes nothing.
    std::uint16_t h = open("C:\\A.TXT", 0);
    registers w = write(h, "overwritten");
    EXPECT_TRUE(w.carry());
    EXPECT_EQ(w.ax, dos_error::access_denied);
    close(h);
    EXPECT_EQ(snapshot(root.path()), before);
}

}  // namespace
}  // namespace host::testing
