// The image drive against images that mkfs.fat made and mtools filled, of
// every kind: each change it makes leaves an image fsck.fat -n finds clean,
// in which mtools reads what Korvane wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "host/disk_system/disk_geometry.h"
#include "host/disk_system/fat/image_drive.h"
#include "host/machine/memory_arena.h"
#include "tests/support/fat_images.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

// Name, size in kilobytes and partition_bits, where 0 marks a bare diskette image. The order
// counts: full_disk_test is instantiated over the first four rows, so the diskettes must stay
// ahead of the partitions.
constexpr image_kind kinds[] = {
    {"fat12_360k", 360, 0},
    {"fat12_720k", 720, 0},
    {"fat12_1440k", 1440, 0},
    {"fat12_2880k", 2880, 0},
    {"fat16_partition", 24 * 1024, 16},
    {"fat32_partition", 48 * 1024, 32},
};

// Precedence makes this seed + ((i * 7) % 251), so the bytes repeat every 251 and not every 512:
// sectors that change places, or one read twice, show up in a comparison. With seed 'a', byte 36
// is 252 % 251 = 1 past the seed, 'b'.
std::string pattern(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char(seed + i * 7 % 251);
    return s;
}

// Errors come back as text, so a comparison with the expected bytes fails and prints the number.
// One read of at most 1 MiB is made, so a longer file would come back cut; a read that fails gives
// an empty string.
std::string read_all(drive& d, const dos_path& path) {
    auto f = d.open(path, file_access::read);
    if (!f.ok()) return "error " + std::to_string(f.error);
    std::string out(1 << 20, '\0');
    auto n = f.value->read(out.data(), std::uint32_t(out.size()));
    out.resize(n.ok() ? n.value : 0);
    return out;
}

// Gives 0, the drive's own error, or 39 when the write succeeds but takes fewer bytes than given.
// The handle closes on return, so callers can go on to rename or read the file.
std::uint16_t write_file(drive& d, const dos_path& path, const std::string& bytes) {
    auto f = d.create(path, 0);
    if (!f.ok()) return f.error;
    auto n = f.value->write(bytes.data(), std::uint32_t(bytes.size()));
    return n.ok() ? (n.value == bytes.size() ? 0 : 39) : n.error;
}

// Keeps the lines that start with "::/" and drops those three characters: "::/DOCS/NOTE.TXT"
// becomes "DOCS/NOTE.TXT". Folders keep their closing slash, so tests ask for "SUB/". A last line
// without a newline is taken too: its end is then the size, and the next start lies past it.
std::set<std::string> names_of(const std::string& bare_listing) {
    std::set<std::string> names;
    std::size_t at = 0;
    while (at < bare_listing.size()) {
        std::size_t end = bare_listing.find('\n', at);
        if (end == std::string::npos) end = bare_listing.size();
        std::string line = bare_listing.substr(at, end - at);
        if (line.rfind("::/", 0) == 0) names.insert(line.substr(3));
        at = end + 1;
    }
    return names;
}

struct image_drive_test : ::testing::TestWithParam<image_kind> {
    temp_folder folder;
    std::unique_ptr<fat_image> image;

    // Each test gets a new image in a folder of its own, so one may spoil its files freely. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        image = std::make_unique<fat_image>(folder.path() / "disk.img", GetParam(), "KORVANE");
        ASSERT_TRUE(image->made()) << image->mkfs_output();
        write_host_file(folder.path() / "readme", "Read me first.\r\n");
        write_host_file(folder.path() / "long", pattern(3000, 'a'));
        ASSERT_TRUE(image->put(folder.path() / "readme", "/README.TXT"));
        // The name does not fit 8.3, so DOS paths in the tests reach this file by its alias
        // MYLONG~1.TXT, while mtools is asked for the long name.
        ASSERT_TRUE(image->put(folder.path() / "long", "/my long name.txt"));
        ASSERT_EQ(image->mtools("mmd", "::/DOCS").code, 0);
        ASSERT_TRUE(image->put(folder.path() / "readme", "/DOCS/NOTE.TXT"));
    }

    // Partition 0 serves the bare diskettes and the partitioned images alike. On failure the
    // pointer is null and the reason is already recorded, which is why callers assert on it before
    // use. The drive holds the image while it lives, so tests keep it in a block that ends before
    // expect_clean or a second mapping.
    std::unique_ptr<image_drive> mapped() {
        image_drive::opening o = image_drive::open(image->path().string(), 0);
        EXPECT_TRUE(o.drive) << o.why;
        return std::move(o.drive);
    }
    // The drive is let go (and the image's lock with it) before fsck.fat looks.
    void expect_clean() { EXPECT_EQ(verdict(image->check()), "clean"); }
};

TEST_P(image_drive_test, reads_what_mtools_wrote) {
    auto d = mapped();
    ASSERT_TRUE(d);
    auto root = d->list({});
    ASSERT_TRUE(root.ok());
    std::vector<std::string> names;
    for (auto& e : root.value) names.push_back(e.name);
    // The order is that of the entries on the disk, as SetUp put them, not alphabetical. The
    // volume label lies in the root as well but must not be listed as a file.
    EXPECT_EQ(names, (std::vector<std::string>{"README.TXT", "MYLONG~1.TXT", "DOCS"}));
    EXPECT_EQ(root.value[1].size, 3000u);
    EXPECT_EQ(root.value[2].attributes & dos_attribute::folder, dos_attribute::folder);
    EXPECT_EQ(d->host_name({"MYLONG~1.TXT"}), "my long name.txt");
    EXPECT_EQ(read_all(*d, {"MYLONG~1.TXT"}), pattern(3000, 'a'));
    EXPECT_EQ(read_all(*d, {"DOCS", "NOTE.TXT"}), "Read me first.\r\n");
    auto docs = d->list({"DOCS"});
    ASSERT_TRUE(docs.ok());
    // A folder below the root lists "." and ".." before its one file; the root list above has
    // neither.
    ASSERT_EQ(docs.value.size(), 3u);
    EXPECT_EQ(docs.value[0].name, ".");
    EXPECT_EQ(docs.value[1].name, "..");
    EXPECT_EQ(d->own_label(), "KORVANE");
    // A missing folder and a missing file in a folder that exists give different errors, and
    // callers rely on telling them apart.
    EXPECT_EQ(d->list({"NONE"}).error, dos_error::path_not_found);
    EXPECT_EQ(d->open({"NONE.TXT"}, file_access::read).error, dos_error::file_not_found);
    auto named = d->entry_named({"DOCS"}, "NOTE.TXT");
    ASSERT_TRUE(named.ok() && named.value);
    EXPECT_EQ(named.value->size, 16u);
    // Free space as mtools counts it.
    auto space = d->space();
    ASSERT_TRUE(space.ok());
    // Widened to 64 bits before multiplying, as the cluster count itself is a 16-bit number.
    std::uint64_t free = std::uint64_t(space.value.free_clusters) * space.value.sectors_per_cluster * 512;
    std::string listing = image->mtools("mdir", "::/").output;
    std::string digits;
    // Starts at the beginning of the line that holds "bytes free" and gathers digits up to the 'b'
    // of "bytes", skipping the spaces mdir puts between groups: "1 213 952 bytes free" gives
    // "1213952".
    for (char c : listing.substr(listing.rfind('\n', listing.find("bytes free")) + 1)) {
        if (c >= '0' && c <= '9') digits += c;
        if (c == 'b') break;
    }
    if (GetParam().partition_bits != 32) {
        EXPECT_EQ(std::to_string(free), digits);
    }
}

TEST_P(image_drive_test, files_written_are_what_mtools_reads) {
    {
        auto d = mapped();
        ASSERT_TRUE(d);
        // Written below as seven pieces of 700 bytes and one of 100; after the first, none starts
        // on a 512-byte boundary, so sectors already partly filled must be completed without
        // losing what they hold.
        std::string bytes = pattern(5000, 'k');
        auto f = d->create({"NEW.TXT"}, 0);
        ASSERT_TRUE(f.ok());
        // In pieces, across cluster ends.
        for (std::size_t at = 0; at < bytes.size(); at += 700) {
            std::string piece = bytes.substr(at, 700);
            ASSERT_EQ(f.value->write(piece.data(), std::uint32_t(piece.size())).value, piece.size());
        }
        // A write past the end leaves zeros between.
        ASSERT_TRUE(f.value->seek(6000, 0).ok());
        // The file ends at 5000 and the position is 6000, so 1000 bytes were never written. They
        // must read as zeros and not as whatever the clusters held before; the file is then 6003
        // bytes long.
        ASSERT_EQ(f.value->write("END", 3).value, 3u);
        f.value.reset();
        EXPECT_EQ(read_all(*d, {"NEW.TXT"}), bytes + std::string(1000, '\0') + "END");
        // Cut short through a second handle.
        auto g = d->open({"NEW.TXT"}, file_access::read_write);
        ASSERT_TRUE(g.ok());
        ASSERT_TRUE(g.value->seek(1234, 0).ok());
        // Cuts at the handle's position: 1234 of the 6003 bytes stay. The clusters behind them
        // must be given back, or fsck.fat would find a chain longer than the size.
        EXPECT_EQ(g.value->truncate_here(), 0);
        g.value.reset();
        // Emptied by a create over it.
        EXPECT_EQ(write_file(*d, {"README.TXT"}, "short"), 0);
        auto letter = d->create_named({"DOCS", "MYLETT~1.TXT"}, "my letter.txt", 0);
        ASSERT_TRUE(letter.ok());
        letter.value->write("Dear DOS,", 9);
        letter.value.reset();
        // This name fits 8.3 except for its case. The DOS name is LOWER.TXT, yet the lower case
        // must survive for the host, both in host_name and in what mtools lists.
        auto lower = d->create_named({"LOWER.TXT"}, "lower.txt", 0);
        ASSERT_TRUE(lower.ok());
        lower.value.reset();
        EXPECT_EQ(d->host_name({"LOWER.TXT"}), "lower.txt");
        EXPECT_EQ(d->host_name({"DOCS", "MYLETT~1.TXT"}), "my letter.txt");
    }
    expect_clean();
    EXPECT_EQ(image->type("/NEW.TXT"), pattern(5000, 'k').substr(0, 1234));
    EXPECT_EQ(image->type("/README.TXT"), "short");
    EXPECT_EQ(image->type("/DOCS/my letter.txt"), "Dear DOS,");
    std::set<std::string> names = names_of(image->names());
    EXPECT_TRUE(names.count("DOCS/my letter.txt")) << image->names();
    EXPECT_TRUE(names.count("lower.txt")) << image->names();
}

TEST_P(image_drive_test, folders_renames_and_removals) {
    {
        auto d = mapped();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->make_folder({"SUB"}), 0);
        EXPECT_EQ(d->make_folder({"SUB"}), dos_error::access_denied);
        // INNER receives 40 files below. With "." and ".." that makes 42 entries of 32 bytes, 1344
        // in all, more than the 1024-byte cluster of a 720K diskette, so the folder's own chain
        // has to grow.
        EXPECT_EQ(d->make_folder({"SUB", "INNER"}), 0);
        EXPECT_EQ(d->make_folder_named({"SUB", "MYPICT~1"}, "My Pictures"), 0);
        // Enough entries to lengthen a folder by clusters.
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(write_file(*d, {"SUB", "INNER", "F" + std::to_string(i) + ".DAT"}, pattern(100, char(i))), 0);
        // A file may move to another folder by rename; a folder may not, as the refusal for SUB
        // below shows.
        EXPECT_EQ(d->rename({"README.TXT"}, {"SUB", "README.TXT"}), 0);
        // The new name fits 8.3, so the old long name must go with the alias: "my long name.txt"
        // is expected to be missing from the listing afterwards.
        EXPECT_EQ(d->rename({"MYLONG~1.TXT"}, {"SHORT.TXT"}), 0);
        EXPECT_EQ(d->rename({"SHORT.TXT"}, {"DOCS"}), dos_error::access_denied);
        EXPECT_EQ(d->rename({"SUB"}, {"DOCS", "SUB"}), dos_error::access_denied);
        // Refused while NOTE.TXT is inside; the same call succeeds once that file is removed.
        EXPECT_EQ(d->remove_folder({"DOCS"}), dos_error::access_denied);
        EXPECT_EQ(d->remove_file({"DOCS", "NOTE.TXT"}), 0);
        EXPECT_EQ(d->remove_folder({"DOCS"}), 0);
        // The folder is gone by now, so the error is about the path and no longer about the file.
        EXPECT_EQ(d->remove_file({"DOCS", "NOTE.TXT"}), dos_error::path_not_found);
        EXPECT_EQ(write_file(*d, {"SUB", "NEW.TMP"}, "new text"), 0);
        // Unlike rename, this accepts a target that exists: README.TXT takes the new bytes and
        // NEW.TMP disappears.
        EXPECT_EQ(d->replace_file({"SUB", "NEW.TMP"}, {"SUB", "README.TXT"}), 0);
        EXPECT_EQ(d->remove_file({"SUB", "INNER", "F7.DAT"}), 0);
        // The last of the 40 entries, found past the gap that F7.DAT left and, where clusters are
        // small, in a later cluster of the folder.
        EXPECT_EQ(read_all(*d, {"SUB", "INNER", "F39.DAT"}), pattern(100, char(39)));
    }
    expect_clean();
    std::set<std::string> names = names_of(image->names());
    for (const char* n : {"SHORT.TXT", "SUB/", "SUB/README.TXT", "SUB/INNER/", "SUB/My Pictures/", "SUB/INNER/F39.DAT"})
        EXPECT_TRUE(names.count(n)) << n << " in\n" << image->names();
    for (const char* n : {"DOCS/", "my long name.txt", "SUB/NEW.TMP", "SUB/INNER/F7.DAT", "README.TXT"})
        EXPECT_FALSE(names.count(n)) << n;
    EXPECT_EQ(image->type("/SUB/README.TXT"), "new text");
    EXPECT_EQ(image->type("/SHORT.TXT"), pattern(3000, 'a'));
}

TEST_P(image_drive_test, attributes_dates_and_the_label) {
    // Time first, then date, packed as DOS does: hours from bit 11, minutes from bit 5, seconds
    // halved; years since 1980 from bit 9, month from bit 5, day. This is 2001-07-14 13:45:20, the
    // 10 standing for 20 seconds.
    dos_stamp stamp{(13 << 11) | (45 << 5) | 10, ((2001 - 1980) << 9) | (7 << 5) | 14};
    {
        auto d = mapped();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->set_attributes({"README.TXT"}, dos_attribute::read_only | dos_attribute::hidden), 0);
        EXPECT_EQ(d->remove_file({"README.TXT"}), dos_error::access_denied);
        EXPECT_EQ(d->open({"README.TXT"}, file_access::write).error, dos_error::access_denied);
        // The folder bit is not passed, yet it must stay set: losing it would turn the folder into
        // a file.
        EXPECT_EQ(d->set_attributes({"DOCS"}, dos_attribute::system), 0);
        EXPECT_EQ(d->entry({"DOCS"}).value.attributes, dos_attribute::folder | dos_attribute::system);
        auto f = d->open({"MYLONG~1.TXT"}, file_access::read_write);
        ASSERT_TRUE(f.ok());
        // Set through an open handle, the stamp must outlast the close and not be replaced by the
        // current time.
        EXPECT_EQ(f.value->set_stamp(stamp), 0);
        f.value.reset();
        EXPECT_EQ(d->entry({"MYLONG~1.TXT"}).value.stamp, stamp);
        EXPECT_EQ(d->set_own_label("NEW LABEL"), 0);
        EXPECT_EQ(d->own_label(), "NEW LABEL");
    }
    expect_clean();
    EXPECT_NE(image->mtools("mattrib", "::/README.TXT").output.find("HR"), std::string::npos);
    EXPECT_NE(image->mtools("mdir", "::/").output.find("2001-07-14  13:45"), std::string::npos)
        << image->mtools("mdir", "::/").output;
    EXPECT_NE(image->mtools("mdir", "::/").output.find("is NEW LABEL"), std::string::npos);
    {
        auto d = mapped();
        ASSERT_TRUE(d);
        // An empty label takes the label away. This needs a mapping of its own, since the first
        // drive was let go for the tools to look.
        EXPECT_EQ(d->set_own_label(""), 0);
        EXPECT_EQ(d->own_label(), "");
    }
    expect_clean();
}

TEST_P(image_drive_test, files_written_aside_have_no_entry_until_put_in_place) {
    {
        auto d = mapped();
        ASSERT_TRUE(d);
        // Counted before anything is written aside, to show that an unplaced file gives back all
        // its space: 5000 bytes take five clusters on a 720K diskette.
        const std::uint16_t free_before = d->space().value.free_clusters;
        const std::string bytes = pattern(5000, 'q');
        auto write_aside = [&](const dos_path& path, const std::string& host_name) {
            auto f = d->create_aside(path, host_name, 0);
            EXPECT_TRUE(f.ok());
            if (f.ok()) {
                EXPECT_EQ(f.value->write(bytes.data(), std::uint32_t(bytes.size())).value, bytes.size());
            }
            // The handle is a member of the local result, not the local itself, so it is not moved
            // out without std::move.
            return std::move(f.value);
        };
        // Closed unplaced: nothing is left, not even its clusters.
        write_aside({"GONE.TXT"}, "").reset();
        EXPECT_FALSE(d->entry_named({}, "GONE.TXT").value);
        EXPECT_EQ(d->space().value.free_clusters, free_before);
        // Placed under a name of its own, with its long name.
        auto fresh = write_aside({"DOCS", "MYREPO~1.TXT"}, "my report.txt");
        EXPECT_FALSE(d->entry_named({"DOCS"}, "MYREPO~1.TXT").value) << "listed before it is whole";
        // The first argument is whether a file of that name may be replaced, the second the
        // attributes the entry gets. Read-only can be given here because the bytes are already
        // written.
        EXPECT_EQ(fresh->put_in_place(false, dos_attribute::read_only), 0);
        fresh.reset();
        EXPECT_EQ(d->entry({"DOCS", "MYREPO~1.TXT"}).value.attributes & dos_attribute::read_only,
                  dos_attribute::read_only);
        // In place of a file there, which keeps its long name.
        auto over = write_aside({"MYLONG~1.TXT"}, "my long name.txt");
        // The 3000 bytes there give way to 5000 under the same alias and long name.
        EXPECT_EQ(over->put_in_place(true, 0), 0);
        over.reset();
        // A name taken without `replace`: refused, and the file is gone.
        auto refused = write_aside({"README.TXT"}, "");
        // Refusal must leave the file in place untouched; the bytes written aside go when the
        // handle is closed.
        EXPECT_EQ(refused->put_in_place(false, 0), dos_error::access_denied);
        refused.reset();
        EXPECT_EQ(read_all(*d, {"README.TXT"}), "Read me first.\r\n");
    }
    expect_clean();
    EXPECT_EQ(image->type("/DOCS/my report.txt"), pattern(5000, 'q'));
    EXPECT_EQ(image->type("/my long name.txt"), pattern(5000, 'q'));
    // The path has a space in it, so it carries its own quotes.
    EXPECT_NE(image->mtools("mattrib", "\"::/DOCS/my report.txt\"").output.find("R"), std::string::npos);
}

using full_disk_test = image_drive_test;

// full_disk_test is another name for the same fixture, which lets this test be instantiated for
// the diskettes alone.
TEST_P(full_disk_test, takes_what_fits_and_stays_clean) {
    {
        auto d = mapped();
        ASSERT_TRUE(d);
        auto space = d->space().value;
        std::uint64_t free = std::uint64_t(space.free_clusters) * space.sectors_per_cluster * 512;
        // Asks for 10000 bytes more than there is room for, so the write has to stop partway.
        std::string bytes = pattern(std::size_t(free) + 10000, 'z');
        auto f = d->create({"BIG.DAT"}, 0);
        ASSERT_TRUE(f.ok());
        auto n = f.value->write(bytes.data(), std::uint32_t(bytes.size()));
        ASSERT_TRUE(n.ok());
        // A full disk is a short count and not an error, and the count is exact: every free
        // cluster is used to its last byte.
        EXPECT_EQ(n.value, free);
        EXPECT_EQ(f.value->write("x", 1).value, 0u);
        f.value.reset();
        EXPECT_EQ(d->space().value.free_clusters, 0);
        // A new folder needs a cluster for "." and "..", and none is left.
        EXPECT_EQ(d->make_folder({"NOROOM"}), 82);
    }
    expect_clean();
}

// Names each instance after its row; the names must be unique within a suite.
auto kind_name = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(kinds, image_drive_test, ::testing::ValuesIn(kinds), kind_name);
// The diskettes; filling a partition would write megabytes for nothing more.
INSTANTIATE_TEST_SUITE_P(diskettes, full_disk_test, ::testing::ValuesIn(kinds, kinds + 4), kind_name);

// The folder is declared first because the image's initializer uses its path.
struct image_mapping_test : ::testing::Test {
    temp_folder folder;
    fat_image image{folder.path() / "a.ima", {"fat12_1440k", 1440, 0}};
};

TEST_F(image_mapping_test, a_read_only_image_is_write_protected) {
    write_host_file(folder.path() / "f", "text");
    ASSERT_TRUE(image.put(folder.path() / "f", "/F.TXT"));
    ::chmod(image.path().c_str(), 0444);
    auto o = image_drive::open(image.path().string(), 0);
    ASSERT_TRUE(o.drive) << o.why;
    // The missing write permission does not stop the mapping; it turns the drive read-only.
    // Reading works, and each change below is answered with write_protected.
    EXPECT_TRUE(o.drive->read_only());
    EXPECT_EQ(read_all(*o.drive, {"F.TXT"}), "text");
    EXPECT_EQ(o.drive->create({"G.TXT"}, 0).error, dos_error::write_protected);
    EXPECT_EQ(o.drive->open({"F.TXT"}, file_access::write).error, dos_error::write_protected);
    EXPECT_EQ(o.drive->remove_file({"F.TXT"}), dos_error::write_protected);
    EXPECT_EQ(o.drive->make_folder({"SUB"}), dos_error::write_protected);
    EXPECT_EQ(o.drive->set_own_label("X"), dos_error::write_protected);
}

TEST_F(image_mapping_test, an_image_is_held_by_one_writer_at_a_time) {
    auto first = image_drive::open(image.path().string(), 0);
    ASSERT_TRUE(first.drive);
    // The lock also holds against a second opening within the same process.
    auto second = image_drive::open(image.path().string(), 0);
    EXPECT_FALSE(second.drive);
    EXPECT_NE(second.why.find("in use by another program"), std::string::npos) << second.why;
    // Any tool that takes the lock is refused too (mtools takes none).
    EXPECT_NE(run_tool("flock -n " + shell_quoted(image.path().string()) + " true").code, 0);
    // Letting the drive go releases the lock. With -n flock fails at once when it cannot have it,
    // so the result turns from nonzero to 0.
    first.drive.reset();
    EXPECT_EQ(run_tool("flock -n " + shell_quoted(image.path().string()) + " true").code, 0);
    EXPECT_TRUE(image_drive::open(image.path().string(), 0).drive);
}

TEST_F(image_mapping_test, a_dos_1_diskette_is_known_by_its_size_and_media) {
    fat_image old(folder.path() / "old.img", {"fat12_360k", 360, 0});
    write_host_file(folder.path() / "f", "old text");
    ASSERT_TRUE(old.put(folder.path() / "f", "/OLD.TXT"));
    {
        std::fstream f(old.path(), std::ios::in | std::ios::out | std::ios::binary);
        // Clears the start of the boot sector, where the fields describing the disk's layout lie.
        // The FAT behind it is untouched, and its first byte still gives the media. The block
        // closes the stream, so the zeros are in the file before it is opened.
        std::string zeros(62, '\0');
        f.write(zeros.data(), std::streamsize(zeros.size()));
    }
    auto o = image_drive::open(old.path().string(), 0);
    ASSERT_TRUE(o.drive) << o.why;
    EXPECT_TRUE(o.drive->diskette());
    EXPECT_EQ(read_all(*o.drive, {"OLD.TXT"}), "old text");
}

TEST_F(image_mapping_test, partitions_are_chosen_by_number) {
    fat_image disk(folder.path() / "hd.img", {"fat16_partition", 24 * 1024, 16});
    ASSERT_TRUE(disk.made());
    EXPECT_TRUE(image_drive::open(disk.path().string(), 1).drive);
    auto second = image_drive::open(disk.path().string(), 2);
    EXPECT_FALSE(second.drive);
    EXPECT_NE(second.why.find("partition 2 is empty"), std::string::npos) << second.why;
    // 0 finds the partition by itself, and the drive is still no diskette.
    auto o = image_drive::open(disk.path().string(), 0);
    ASSERT_TRUE(o.drive);
    EXPECT_FALSE(o.drive->diskette());
}

}  // namespace
}  // namespace host::testing
