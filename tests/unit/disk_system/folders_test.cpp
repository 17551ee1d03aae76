// Drives, current folders, making, removing and renaming, disk space, labels.
#include <sys/statvfs.h>

#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

using folders = dos_fixture;

TEST_F(folders, make_enter_report_and_remove) {
    EXPECT_EQ(error_of(call_path(0x3900, "C:\\LETTERS")), 0);
    EXPECT_TRUE(fs::is_directory(host("LETTERS")));
    EXPECT_EQ(error_of(call_path(0x3900, "C:\\LETTERS\\OLD")), 0);
    // The path is given in lower case, yet the report below comes back in upper case, without
    // drive letter or leading backslash.
    EXPECT_EQ(error_of(call_path(0x3B00, "C:\\letters\\old")), 0);
    registers where;
    where.ds = far_segment(buffer());
    where.si = far_offset(buffer());
    where.dx = 0;  // current drive
    EXPECT_EQ(error_of(call(0x4700, where)), 0);
    EXPECT_EQ(m.memory.read_string(buffer()), "LETTERS\\OLD");

    // Relative names now start there.
    create("MAY.TXT");
    EXPECT_TRUE(fs::exists(host("LETTERS/OLD/MAY.TXT")));
    EXPECT_EQ(error_of(call_path(0x3A00, "C:\\LETTERS\\OLD")), dos_error::current_directory);
    // LETTERS is not the current folder itself but lies above it, and removing it would take the
    // current one along.
    EXPECT_EQ(error_of(call_path(0x3A00, "C:\\LETTERS")), dos_error::current_directory);
    EXPECT_EQ(error_of(call_path(0x3B00, "..")), 0);
    // The step up to LETTERS has to come first: while OLD was current, the answer was
    // current_directory, which hides the check for contents.
    EXPECT_EQ(error_of(call_path(0x3A00, "OLD")), dos_error::access_denied);  // not empty
    EXPECT_EQ(error_of(call_path(0x4100, "OLD\\MAY.TXT")), 0);
    EXPECT_EQ(error_of(call_path(0x3A00, "OLD")), 0);
    EXPECT_FALSE(fs::exists(host("LETTERS/OLD")));
}

TEST_F(folders, folder_errors) {
    fs::create_directory(host("THERE"));
    write_host_file(host("FILE.TXT"), "");
    // DOS would list HOSTONLY as empty because of the leading dot, so removing it has to look at
    // what the host really holds.
    write_host_file(host("HOSTONLY/.config"), "kept");
    struct row {
        std::uint16_t function;
        const char* path;
        std::uint16_t error;
    } rows[] = {
        {0x3900, "THERE", dos_error::access_denied},  // exists
        {0x3900, "FILE.TXT", dos_error::access_denied},
        {0x3900, "NO\\NEW", dos_error::path_not_found},
        {0x3900, "C:\\", dos_error::access_denied},
        {0x3A00, "MISSING", dos_error::path_not_found},
        {0x3A00, "FILE.TXT", dos_error::path_not_found},
        {0x3A00, "HOSTONLY", dos_error::access_denied},  // holds what DOS does not list
        {0x3B00, "MISSING", dos_error::path_not_found},
        {0x3B00, "FILE.TXT", dos_error::path_not_found},
        {0x3B00, "E:\\", dos_error::invalid_drive},
        {0x4100, "THERE", dos_error::access_denied},
        {0x4100, "MISSING.TXT", dos_error::file_not_found},
    };
    // Every call here fails and so changes nothing, which lets the rows share one set of files in
    // any order.
    for (auto& r : rows)
        EXPECT_EQ(error_of(call_path(r.function, r.path)), r.error) << std::hex << r.function << " " << r.path;
    EXPECT_EQ(read_host_file(host("HOSTONLY/.config")), "kept");
}

TEST_F(folders, rename_never_replaces_and_stays_on_its_drive) {
    temp_folder other;
    // D: is really mapped, so the refusal below is about crossing drives and not about an unknown
    // letter.
    ASSERT_TRUE(dos->map_drive({'D', other.path(), false, ""}));
    write_host_file(host("A.TXT"), "a");
    write_host_file(host("B.TXT"), "b");
    fs::create_directory(host("SUB"));
    auto rename = [&](const std::string& from, const std::string& to) {
        registers r;
        far_address a = text(from, 0), b = text(to, 1);
        r.ds = far_segment(a);
        r.dx = far_offset(a);
        r.es = far_segment(b);
        r.di = far_offset(b);
        return error_of(call(0x5600, r));
    };
    EXPECT_EQ(rename("A.TXT", "B.TXT"), dos_error::access_denied);
    EXPECT_EQ(read_host_file(host("A.TXT")), "a");
    EXPECT_EQ(read_host_file(host("B.TXT")), "b");
    EXPECT_EQ(rename("A.TXT", "D:\\A.TXT"), dos_error::not_same_device);
    EXPECT_EQ(rename("MISSING.TXT", "C.TXT"), dos_error::file_not_found);
    EXPECT_EQ(rename("A.TXT", "NOWHERE\\A.TXT"), dos_error::path_not_found);
    // This works only because the refused renames above left A.TXT where it was.
    EXPECT_EQ(rename("A.TXT", "SUB\\MOVED.TXT"), 0);  // files may move to another folder
    EXPECT_EQ(read_host_file(host("SUB/MOVED.TXT")), "a");
    EXPECT_EQ(rename("SUB", "NEWSUB"), 0);  // folders are renamed in place
    EXPECT_TRUE(fs::is_directory(host("NEWSUB")));
    fs::create_directory(host("OTHER"));
    // OTHER exists, so the path is good and the refusal comes from the move itself.
    EXPECT_EQ(rename("NEWSUB", "OTHER\\NEWSUB"), dos_error::access_denied);  // but not moved
}

TEST_F(folders, drives_current_drive_and_space) {
    temp_folder a;
    ASSERT_TRUE(dos->map_drive({'A', a.path(), true, "floppy"}));
    // 19h and 0Eh count drives from 0, so C: is 2 and H: is 7. 36h below counts from 1, with C: as
    // 3 and H: as 8.
    EXPECT_EQ(call(0x1900).al(), 2);
    registers select;
    select.dx = 0;
    EXPECT_EQ(call(0x0E00, select).al(), 16);
    EXPECT_EQ(call(0x1900).al(), 0);
    select.dx = 7;  // H: is not mapped: nothing changes
    call(0x0E00, select);
    EXPECT_EQ(call(0x1900).al(), 0);
    // Letters are taken in either case, and a label is given back in upper case.
    EXPECT_TRUE(dos->diskette('a'));
    EXPECT_EQ(dos->label('A'), "FLOPPY");

    registers space;
    space.dx = 3;  // C:
    // The same registers carry the drive in and the answer out: AX sectors per cluster, BX free
    // clusters, CX bytes per sector, DX total clusters.
    space = call(0x3600, space);
    struct statvfs vfs {};
    statvfs(root.path().c_str(), &vfs);
    std::uint64_t host_total = std::uint64_t(vfs.f_blocks) * vfs.f_frsize;
    std::uint64_t dos_total = std::uint64_t(space.ax) * space.cx * space.dx;
    EXPECT_EQ(space.cx, 512);
    EXPECT_LE(space.ax, 64);
    EXPECT_LE(space.bx, space.dx);
    // The host's size need not be a whole number of clusters and may exceed what these registers
    // can tell, so the total may be smaller but never larger. The ceiling is 64 * 512 * 65535 =
    // 2147450880 bytes, just under 2 GB.
    EXPECT_LE(dos_total, host_total);
    EXPECT_LE(dos_total, 64ull * 512 * 65535);
    space.dx = 8;  // H:
    EXPECT_EQ(call(0x3600, space).ax, 0xFFFF);

    dos->unmap_drive('A');
    EXPECT_EQ(error_of(call_path(0x3D00, "A:\\X")), dos_error::invalid_drive);
}

TEST_F(folders, a_diskette_of_a_set_size_fills_up) {
    temp_folder a;
    ASSERT_TRUE(dos->map_drive({'A', a.path(), true, "", 737280}));
    auto space = [&] {
        registers r;
        r.dx = 1;
        return call(0x3600, r);
    };
    registers empty = space();
    EXPECT_EQ(empty.ax, 2);  // 720 KB: clusters of two sectors
    EXPECT_EQ(empty.cx, 512);
    EXPECT_EQ(empty.dx, 713);
    EXPECT_EQ(empty.bx, 713);
    // Written on the host, so no capacity check stops it. 800000 bytes take 782 clusters of 1024;
    // 713 - 782 is -69, which would read as 65467 free in a 16-bit register.
    write_host_file(a.path() / "BIG.DAT", std::string(800000, 'b'));  // more than the diskette holds
    registers full = space();
    EXPECT_EQ(full.dx, 713);
    EXPECT_EQ(full.bx, 0);  // none free, not a count that wrapped round
}

TEST_F(folders, writing_past_a_diskettes_capacity_stops_where_it_is_full) {
    temp_folder a;
    ASSERT_TRUE(dos->map_drive({'A', a.path(), true, "", 368640}));            // 354 clusters of 1024 bytes
    // Ten bytes short of 300 clusters, so the last one is only partly used but counts whole. That
    // leaves 354 - 300 = 54.
    write_host_file(a.path() / "OLD.DAT", std::string(300 * 1024 - 10, 'o'));  // 300 clusters
    const std::uint16_t file = create("A:\\NEW.DAT");
    const std::string block(32768, 'n');
    std::uint32_t written = 0;
    // A block is 32 clusters. The first write fits, the second gets the remaining 22 (22528 bytes)
    // and comes back short, which ends the loop; 32 + 22 = 54.
    for (int i = 0; i < 3; ++i) {
        registers r = write(file, block);
        ASSERT_FALSE(r.carry()) << "a full disk is no error";
        written += r.ax;
        if (r.ax < block.size()) break;
    }
    EXPECT_EQ(written, 54u * 1024);  // the 54 clusters left
    // The file ends exactly on a cluster boundary, so even one byte needs a new cluster. The
    // answer is 0 bytes written with carry clear, not an error.
    registers more = write(file, "x");
    EXPECT_FALSE(more.carry());
    EXPECT_EQ(more.ax, 0);
    EXPECT_EQ(close(file), 0);
    EXPECT_EQ(fs::file_size(a.path() / "NEW.DAT"), 54u * 1024);
    // Rewriting within the clusters a file already has needs no room.
    const std::uint16_t again = open("A:\\NEW.DAT", 2);
    // The file is opened at its start, and 1000 bytes stay inside its first cluster, so this works
    // on a full diskette.
    EXPECT_EQ(write(again, std::string(1000, 'r')).ax, 1000);
    EXPECT_EQ(close(again), 0);
    // Once a file goes, its room can be written again.
    fs::remove(a.path() / "OLD.DAT");
    // OLD.DAT was removed on the host and not through DOS, so free room must be worked out from
    // the folder as it is now.
    const std::uint16_t other = create("A:\\OTHER.DAT");
    EXPECT_EQ(write(other, block).ax, block.size());
    EXPECT_EQ(close(other), 0);
}

TEST_F(folders, volume_label_through_an_extended_control_block) {
    // The block starts with FFh, five reserved bytes and the attribute 08h for a label; the drive
    // follows at offset 7 and the 11 characters of the name at 8. Filled with question marks, the
    // name matches any label. The answer in the find area has the same header, so the label is
    // read from offset 8 as well.
    auto label = [&](std::uint8_t drive_byte) -> std::string {
        set_find_area();
        std::uint8_t fcb[44] = {0xFF, 0, 0, 0, 0, 0, 0x08, drive_byte};
        std::fill_n(fcb + 8, 11, '?');
        m.memory.write_block(buffer(), fcb, sizeof fcb);
        registers r;
        r.ds = far_segment(buffer());
        r.dx = far_offset(buffer());
        r = call(0x1100, r);
        if (r.al() == 0xFF) return "(none)";
        EXPECT_EQ(r.al(), 0);
        EXPECT_EQ(m.memory.read8(find_area()), 0xFF);
        // After the 7-byte header and the drive byte comes a directory entry, whose attribute is
        // at its offset 11: 7 + 1 + 11 = 19.
        EXPECT_EQ(m.memory.read8(find_area() + 6 + 13), 0x08);
        std::string name(11, ' ');
        m.memory.read_block(find_area() + 8, name.data(), 11);
        return name;
    };
    // Drive byte 0 means the current drive and 3 means C:, which are the same here.
    EXPECT_EQ(label(0), "WORK       ");  // padded to 11
    EXPECT_EQ(label(3), "WORK       ");
    dos->set_label('C', "a much longer label");
    // Labels are cut to 11 characters, spaces included.
    EXPECT_EQ(label(3), "A MUCH LONG");
    dos->set_label('C', "");
    EXPECT_EQ(label(3), "(none)");
    EXPECT_EQ(label(9), "(none)");  // no such drive

    // 4Eh with the label mask shows it with the dot DOS puts after 8 characters.
    dos->set_label('C', "WORKDISKLBL");
    EXPECT_EQ(list("C:\\*.*", dos_attribute::volume), std::vector<std::string>{"WORKDISK.LBL"});
}

}  // namespace
}  // namespace host::testing
