// Handles: create, open, read, write, seek, close, times; what failures leave.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <csignal>

#include "host/disk_system/host_access.h"
#include "tests/support/environment.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

using files = dos_fixture;

TEST_F(files, create_write_seek_read_round_trip) {
    std::uint16_t h = create("C:\\notes.txt");
    EXPECT_GE(h, 5);  // 0-4 are the console devices
    EXPECT_EQ(write(h, "hello, world").ax, 12);
    registers seek;
    // The offset is signed: FFFFFFFBh is -5, and from the end of 12 bytes that gives position 7,
    // returned in DX:AX.
    seek.bx = h;
    seek.cx = 0xFFFF;  // -5 from the end, as CX:DX
    seek.dx = 0xFFFB;
    seek = call(0x4202, seek);
    ASSERT_FALSE(seek.carry());
    EXPECT_EQ(seek.ax, 7);
    EXPECT_EQ(seek.dx, 0);
    // Asking for more than is left is no error; the count returned is what there was.
    EXPECT_EQ(read(h, 100), "world");
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(read_host_file(host("NOTES.TXT")), "hello, world");  // created as DOS gave it, upper case
    h = open("c:\\Notes.Txt");
    EXPECT_EQ(read(h, 5), "hello");
    EXPECT_EQ(close(h), 0);
    EXPECT_EQ(close(h), dos_error::invalid_handle);
}

TEST_F(files, handle_information_tells_one_file_under_two_names) {
    // Both files have the same contents and size, so only the serial number and index can tell
    // them apart.
    write_host_file(host("A.TXT"), "four");
    write_host_file(host("B.TXT"), "four");
    fs::create_hard_link(host("A.TXT"), host("LINK.TXT"));
    // The serial number and the file index of 71A6h's record, and its size.
    auto identity = [&](const std::string& name) {
        const std::uint16_t h = open(name);
        registers r;
        r.bx = h;
        r.ds = far_segment(buffer());
        r.dx = far_offset(buffer());
        r = call(0x71A6, r);
        EXPECT_FALSE(r.carry()) << name;
        // Twelve bytes joined for comparison: four of the serial number at offset 28 and eight of
        // the file index at 44. The size is checked apart, at 36.
        std::string id(12, '\0');
        m.memory.read_block(buffer() + 28, id.data(), 4);
        m.memory.read_block(buffer() + 44, id.data() + 4, 8);
        EXPECT_EQ(m.memory.read32(buffer() + 36), 4u) << name;
        close(h);
        return id;
    };
    EXPECT_EQ(identity("A.TXT"), identity("LINK.TXT"));
    EXPECT_NE(identity("A.TXT"), identity("B.TXT"));
    // The other long-name functions answer as a DOS without them.
    registers other = call(0x7143);
    EXPECT_TRUE(other.carry());
    // Carry with 7100h tells a program that the function is not there, so it can fall back to the
    // short-name calls.
    EXPECT_EQ(other.ax, 0x7100);
}

TEST_F(files, open_errors) {
    write_host_file(host("A.TXT"), "a");
    fs::create_directory(host("SUB"));
    // A missing last part is file not found, while a missing or unusable folder before it is path
    // not found. Mode 3 is refused although A.TXT exists, and the wildcard is not matched against
    // it. D: is not mapped by the fixture.
    struct row {
        const char* path;
        std::uint8_t mode;
        std::uint16_t error;
    } rows[] = {
        {"C:\\MISSING.TXT", 0, dos_error::file_not_found},  {"C:\\NOWHERE\\A.TXT", 0, dos_error::path_not_found},
        {"C:\\A.TXT\\B.TXT", 0, dos_error::path_not_found},  // a file used as a folder
        {"C:\\SUB", 0, dos_error::access_denied},           {"C:\\A.TXT", 3, dos_error::invalid_access},
        {"D:\\A.TXT", 0, dos_error::invalid_drive},         {"C:\\*.TXT", 0, dos_error::file_not_found},
    };
    for (auto& r : rows) EXPECT_EQ(error_of(call_path(std::uint16_t(0x3D00 | r.mode), r.path)), r.error) << r.path;
}

TEST_F(files, read_only_files_refuse_writes_and_keep_their_contents) {
    write_host_file(host("KEEP.TXT"), "precious");
    // The host's write permission is what DOS shows as the read-only attribute.
    fs::permissions(host("KEEP.TXT"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(error_of(call_path(0x3D01, "KEEP.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3D02, "KEEP.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3C00, "KEEP.TXT")), dos_error::access_denied);
    // The host lets a file without write permission be unlinked if its folder is writable, so this
    // refusal has to come from the disk system.
    EXPECT_EQ(error_of(call_path(0x4100, "KEEP.TXT")), dos_error::access_denied);
    EXPECT_EQ(read_host_file(host("KEEP.TXT")), "precious");
    registers attributes = call_path(0x4300, "KEEP.TXT");
    EXPECT_EQ(attributes.cx & dos_attribute::read_only, dos_attribute::read_only);
    // Clearing the bit through DOS makes it writable again.
    EXPECT_EQ(error_of(call_path(0x4301, "KEEP.TXT", 0)), 0);
    EXPECT_EQ(error_of(call_path(0x4100, "KEEP.TXT")), 0);
    EXPECT_FALSE(fs::exists(host("KEEP.TXT")));
}

TEST_F(files, create_empties_an_existing_file_and_sets_attributes) {
    write_host_file(host("old.txt"), "old contents");
    // The attribute counts for later opens; the handle made here keeps its right to write.
    std::uint16_t h = create("OLD.TXT", dos_attribute::read_only);
    EXPECT_EQ(write(h, "new").ax, 3);  // the handle still writes, as in DOS
    close(h);
    EXPECT_EQ(read_host_file(host("old.txt")), "new");  // the host file under its own name
    EXPECT_FALSE(fs::exists(host("OLD.TXT")));
    EXPECT_EQ(call_path(0x4300, "OLD.TXT").cx, dos_attribute::read_only);
    EXPECT_EQ(error_of(call_path(0x3C00, "NEW.TXT", dos_attribute::folder)), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3C00, "C:\\NOWHERE\\NEW.TXT")), dos_error::path_not_found);
}

TEST_F(files, writing_nothing_cuts_the_file_at_the_position) {
    write_host_file(host("CUT.TXT"), "0123456789");
    std::uint16_t h = open("CUT.TXT", 2);
    // Read only to move the position to 4, where the empty write then cuts.
    read(h, 4);
    EXPECT_EQ(error_of(write(h, "")), 0);
    close(h);
    EXPECT_EQ(read_host_file(host("CUT.TXT")), "0123");
    h = open("CUT.TXT", 0);
    EXPECT_EQ(error_of(write(h, "x")), dos_error::access_denied);  // opened for reading
    close(h);
}

TEST_F(files, a_full_disk_reports_the_bytes_really_written) {
    // A file size limit makes the host stop writing as a full disk would.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    std::uint16_t h = create("BIG.DAT");
    rlimit small = old_limit;
    // Only the soft limit is lowered, since a process may raise that again up to its hard limit
    // without privileges. The signal is ignored because by default it would end the test program;
    // the host's write fails instead.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    registers first = write(h, std::string(600, 'a'));
    // 600 of the 1000 bytes are used, so 400 of these 600 fit. DOS reports a full disk by a short
    // count with carry clear, and the third write, with no room left, gives 0 in the same way.
    registers second = write(h, std::string(600, 'b'));
    registers third = write(h, "c");
    // The limit holds for the whole process, so it is restored before the checks and before other
    // tests write files.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    close(h);
    EXPECT_EQ(error_of(first), 0);
    EXPECT_EQ(first.ax, 600);
    EXPECT_EQ(error_of(second), 0);
    EXPECT_EQ(second.ax, 400);
    EXPECT_EQ(error_of(third), 0);
    EXPECT_EQ(third.ax, 0);
    EXPECT_EQ(fs::file_size(host("BIG.DAT")), 1000u);
}

TEST_F(files, set_time_survives_later_writes_and_reads_back) {
    // The time is 14:30:10, as seconds are stored in steps of two, and the date 15 March 1992, as
    // years count from 1980.
    dos_stamp when{std::uint16_t((14 << 11) | (30 << 5) | 5), std::uint16_t((12 << 9) | (3 << 5) | 15)};
    std::uint16_t h = create("DATED.TXT");
    registers set;
    set.bx = h;
    set.cx = when.time;
    set.dx = when.date;
    EXPECT_EQ(error_of(call(0x5701, set)), 0);
    // A write on the host renews the modification time, so the stamp set before it has to outlast
    // both this write and the close.
    write(h, "written after the time was set");
    close(h);
    h = open("DATED.TXT");
    registers get;
    get.bx = h;
    get = call(0x5700, get);
    EXPECT_EQ(get.cx, when.time);
    EXPECT_EQ(get.dx, when.date);
    close(h);
    set_find_area();
    call_path(0x4E00, "DATED.TXT");
    // The find record must agree with the handle: time at offset 22, date at 24, size at 26.
    EXPECT_EQ(m.memory.read16(find_area() + 22), when.time);
    EXPECT_EQ(m.memory.read16(find_area() + 24), when.date);
    EXPECT_EQ(m.memory.read32(find_area() + 26), 30u);
}

TEST_F(files, twenty_handles_per_program_closed_when_it_ends) {
    write_host_file(host("SHARED.TXT"), "x");
    std::vector<std::uint16_t> outer;
    // Opens the same file until DOS refuses, so the loop finds the limit itself and leaves the
    // table full.
    for (;;) {
        registers r = call_path(0x3D00, "SHARED.TXT");
        if (r.carry()) {
            EXPECT_EQ(r.ax, dos_error::too_many_open_files);
            break;
        }
        outer.push_back(r.ax);
    }
    EXPECT_EQ(outer.size(), 15u);  // 20 less the five devices

    std::uint16_t inner_handle = 0;
    m.run_program(
        [&](std::uint16_t) {
            inner_handle = open("SHARED.TXT");  // a fresh table of its own
            registers r;
            // The last handle of the outer program is a high number, while the inner table has
            // only its devices and the one file just opened, so nothing answers to it there.
            r.bx = outer.back();
            EXPECT_EQ(error_of(call(0x3E00, r)), dos_error::invalid_handle);  // the outer program's
            open("SHARED.TXT");                                               // left open: closed when the program ends
            m.end_program(0);
        },
        "");
    // The first free number after the devices, although the outer table was full at the time.
    EXPECT_EQ(inner_handle, 5);
    // The outer program's handles were untouched by the inner one.
    for (auto h : outer) EXPECT_EQ(close(h), 0);
}

TEST_F(files, hidden_system_and_archive_live_in_an_extended_attribute) {
    write_host_file(host("H.TXT"), "");
    // Tried with a harmless attribute first, because some host file systems keep no user
    // attributes and the test can then show nothing.
    if (setxattr(host("H.TXT").c_str(), "user.probe", "1", 1, 0) != 0) SKIP_FOR_ENVIRONMENT("no user xattrs here");
    EXPECT_EQ(error_of(call_path(0x4301, "H.TXT", dos_attribute::hidden | dos_attribute::archive)), 0);
    char value[16] = {};
    ssize_t n = getxattr(host("H.TXT").c_str(), "user.DOSATTRIB", value, sizeof value - 1);
    // getxattr gives -1 on failure; the clamp turns that into an empty string, so the check fails
    // instead of building a string of a huge length. Hidden 02h and archive 20h together are 22h.
    EXPECT_EQ(std::string(value, std::size_t(std::max<ssize_t>(n, 0))), "0x22");
    EXPECT_EQ(call_path(0x4300, "H.TXT").cx, dos_attribute::hidden | dos_attribute::archive);
    EXPECT_EQ(error_of(call_path(0x4301, "H.TXT", 0)), 0);
    // With no bit left the attribute itself goes, so reading it fails.
    EXPECT_LT(getxattr(host("H.TXT").c_str(), "user.DOSATTRIB", value, sizeof value), 0);  // removed
    // Volume and folder describe what an entry is and cannot be given to a file.
    EXPECT_EQ(error_of(call_path(0x4301, "H.TXT", dos_attribute::volume)), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x4301, "H.TXT", dos_attribute::folder)), dos_error::access_denied);
    // What another program keeps there reads as clear and is left alone.
    setxattr(host("H.TXT").c_str(), "user.DOSATTRIB", "\x03\x00\x11", 3, 0);
    EXPECT_EQ(call_path(0x4300, "H.TXT").cx, 0);
}

// Only "0x" and hex digits are a value of ours; strtoul's blanks, signs and
// second prefix, and an overflow, once read as every bit set.
TEST(dos_bits_value, reads_hex_digits_only) {
    // Only the bits of 26h are kept, so 1ffh gives 26h without the read-only bit, which lives in
    // the host's permissions. A zero byte may end the value but not stand inside it, and of an
    // overlong number the low digits decide: ...ff02 gives 02h.
    struct row {
        std::string value;
        bool ours;
        std::uint8_t bits;
    } rows[] = {
        {"0x22", true, 0x22},
        {"0X4", true, 0x04},
        {std::string("0x26\0", 5), true, 0x26},
        {"0x1ff", true, 0x26},
        {"0x", false, 0},
        {"0x -1", false, 0},
        {"0x+2", false, 0},
        {"0x-1", false, 0},
        {"0x0x2", false, 0},
        {std::string("0x2\0z", 5), false, 0},
        {"0xffffffffffffffffff02", true, 0x02},
        {"22", false, 0},
    };
    for (const row& r : rows) {
        std::uint8_t bits = 0;
        // The length is passed because some values contain a zero byte, where a C string would end
        // early.
        EXPECT_EQ(parse_dos_bits(r.value.data(), r.value.size(), bits), r.ours) << r.value;
        if (r.ours) {
            EXPECT_EQ(bits, r.bits) << r.value;
        }
    }
}

}  // namespace
}  // namespace host::testing
