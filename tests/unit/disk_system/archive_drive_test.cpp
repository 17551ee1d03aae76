// Archive drives: for every format, archives made by the usual tools show
// on the drive as the archive's own listing (`bsdtar -tvf`) has them, with
// the same bytes, times and stored names, read in order and out of order;
// nothing can be written.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>

#include "host/disk_system/archive_drive.h"
#include "tests/support/archives.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

using korvane_test::bsdtar_listing;
using korvane_test::listed_entry;

// 3 February 2001, 04:05:06 local time: even seconds, as ZIP keeps them.
std::time_t fixed_time() {
    // tm counts years from 1900 and months from 0. The -1 leaves it to mktime to find out whether
    // summer time applies, so the local time comes out as written in any zone.
    std::tm t{};
    t.tm_year = 101, t.tm_mon = 1, t.tm_mday = 3, t.tm_hour = 4, t.tm_min = 5, t.tm_sec = 6, t.tm_isdst = -1;
    return std::mktime(&t);
}

// A linear congruential generator with a fixed seed, so every run gets the same bytes. It takes
// bits 16 to 23 of each state because the lowest bits repeat after a short period.
std::string pseudo_random_bytes(std::size_t count) {
    std::string out(count, '\0');
    std::uint32_t x = 12345;
    for (auto& c : out) c = char((x = x * 1103515245 + 12345) >> 16);
    return out;
}

// The files the archives are made of: short and long names, mixed case,
// folders in folders, an empty file and an empty folder, and a file large
// enough to be read in many pieces.
const std::vector<std::pair<std::string, std::string>>& tree_files() {
    // Built once and handed out by reference. The order matters: the out of order test picks
    // deep.bin as element 4, so a new file belongs at the end.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"README.TXT", "Read me first.\r\n"},
        {"a long name.txt", "a file whose name DOS cannot show"},
        {"MixedCase.Txt", "mixed"},
        {"Docs/Letter to the Bank.doc", "dear sir"},
        {"Docs/Sub/deep.bin", pseudo_random_bytes(300 * 1024)},
        {"GAMES/PLAY.COM", std::string("\xB4\x4C\xCD\x21", 4)},
        {"EMPTY.DAT", ""},
    };
    return files;
}

void make_tree(const fs::path& root) {
    for (const auto& [name, data] : tree_files()) write_host_file(root / name, data);
    fs::create_directories(root / "Empty Folder");
    // One stamp for the last access and one for the last change, in the order utimensat expects.
    const timespec times[2] = {{fixed_time(), 0}, {fixed_time(), 0}};
    // Comes after all writing, since creating a file inside a folder changes that folder's own
    // time.
    for (auto& e : fs::recursive_directory_iterator(root)) ::utimensat(AT_FDCWD, e.path().c_str(), times, 0);
}

struct archive_format {
    const char* name;
    const char* file;
    // Writes the archive to out and returns false on failure, which stops the test in SetUp.
    std::function<bool(const fs::path& tree, const fs::path& out)> make;
};

const archive_format formats[] = {
    {"zip_by_python", "COLLECT.ZIP", korvane_test::zip_with_python},
    {"zip_by_bsdtar", "collection.zip",
     [](const fs::path& t, const fs::path& o) { return korvane_test::bsdtar_create(t, o, "--format zip"); }},
    {"seven_zip", "set.7z",
     [](const fs::path& t, const fs::path& o) { return korvane_test::bsdtar_create(t, o, "--format 7zip"); }},
    {"tar_gz", "games.tar.gz",
     [](const fs::path& t, const fs::path& o) { return korvane_test::bsdtar_create(t, o, "-z --format ustar"); }},
    {"tar_pax_xz", "games.txz",
     [](const fs::path& t, const fs::path& o) { return korvane_test::bsdtar_create(t, o, "-J --format pax"); }},
    {"iso_by_genisoimage", "cd.iso",
     [](const fs::path& t, const fs::path& o) { return korvane_test::iso_with_genisoimage(t, o, "KORVANE_CD"); }},
    {"iso_by_xorriso", "disc.iso",
     [](const fs::path& t, const fs::path& o) { return korvane_test::iso_with_xorriso(t, o, "KORVANE_CD"); }},
    {"lha", "OLDGAMES.LZH",
     [](const fs::path&, const fs::path& o) {
         // Built from tree_files in memory and not from the tree on disk, so this archive holds no
         // entry for the empty folder. The listing test still works, as it compares the drive with
         // the archive's own listing.
         std::vector<std::pair<std::string, std::string>> files;
         // The pair is copied, not referenced, so turning the slashes around leaves the shared
         // list alone.
         for (auto [name, data] : tree_files()) {
             std::replace(name.begin(), name.end(), '/', '\\');
             files.emplace_back(name, data);
         }
         const dos_stamp s = dos_stamp_of(fixed_time());
         return korvane_test::write_lha(o, files, s.time, s.date);
     }},
};

// Makes a failing test print the short name; without it, googletest would dump the raw bytes of
// the struct.
void PrintTo(const archive_format& f, std::ostream* os) { *os << f.name; }

// Members are built in the order written, so work must stay ahead of the two paths made from it.
// The drive comes last and is therefore destroyed first, while its archive and cache folder still
// exist.
struct archive_formats : ::testing::TestWithParam<archive_format> {
    temp_folder work;
    fs::path tree = work.path() / "tree";
    fs::path archive = work.path() / GetParam().file;
    std::unique_ptr<archive_drive> drive;

    void SetUp() override {
        make_tree(tree);
        ASSERT_TRUE(GetParam().make(tree, archive)) << GetParam().name;
        std::string why;
        // The first braces leave the limits at their defaults. On failure open gives null and puts
        // the reason into why.
        drive = archive_drive::open(archive, {{}, work.path() / "cache", {}}, why);
        ASSERT_TRUE(drive) << why;
    }

    struct shown {
        dos_path path;
        dos_entry entry;
    };
    // Every entry of the drive by the stored names of its path, found
    // through the listings and host_name as a copy out would.
    void walk(const dos_path& folder, const std::string& stored, std::map<std::string, shown>& out) {
        auto entries = drive->list(folder);
        ASSERT_TRUE(entries.ok());
        for (const dos_entry& e : entries.value) {
            // Following "." or ".." would make the recursion go round without end.
            if (e.name == "." || e.name == "..") continue;
            dos_path path = folder;
            path.push_back(e.name);
            // Keys join the stored names with slashes while path collects the DOS names, so
            // "Docs/Sub/deep.bin" leads to DOCS, SUB, DEEP.BIN.
            const std::string name = (stored.empty() ? "" : stored + "/") + drive->host_name(path);
            out[name] = {path, e};
            if (e.attributes & dos_attribute::folder) walk(path, name, out);
        }
    }

    std::string read_all(const dos_path& path) {
        auto f = drive->open(path, file_access::read);
        // An ASSERT can't stand in a function that returns a value, so a failed open is reported
        // here and an empty string returned.
        EXPECT_TRUE(f.ok());
        if (!f.ok()) return {};
        std::string out;
        char buffer[7000];  // not a power of two: reads straddle the archive's blocks
        for (;;) {
            auto n = f.value->read(buffer, sizeof buffer);
            EXPECT_TRUE(n.ok());
            // A read of zero bytes marks the end; an empty file gives it at once.
            if (!n.ok() || n.value == 0) break;
            out.append(buffer, n.value);
        }
        return out;
    }
};

TEST_P(archive_formats, the_drive_lists_what_the_archive_lists_with_its_bytes_times_and_names) {
    std::map<std::string, shown> on_drive;
    walk({}, "", on_drive);
    auto listed = bsdtar_listing(archive);
    ASSERT_FALSE(listed.empty());
    std::map<std::string, listed_entry> seen;
    // Reduces the drive's entries to what a listing also knows, the kind and the size.
    for (const auto& [name, s] : on_drive)
        seen[name] = {bool(s.entry.attributes & dos_attribute::folder), s.entry.size};
    for (auto& [name, e] : listed) {
        std::string slashed = name;
        // The LZH archive is written with backslashes in its names, while walk joins its keys with
        // slashes.
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        ASSERT_TRUE(seen.count(slashed)) << name << " is not on the drive";
        EXPECT_EQ(seen[slashed].folder, e.folder) << name;
        EXPECT_EQ(seen[slashed].size, e.size) << name;
    }
    // The loop above shows that nothing listed is absent from the drive; equal counts then show
    // that the drive has nothing extra.
    EXPECT_EQ(seen.size(), listed.size());

    for (const auto& [name, data] : tree_files()) {
        ASSERT_TRUE(on_drive.count(name)) << name;
        const shown& s = on_drive[name];
        EXPECT_EQ(read_all(s.path), data) << name;
        EXPECT_EQ(s.entry.stamp, dos_stamp_of(fixed_time())) << name;
        EXPECT_EQ(s.entry.attributes, dos_attribute::read_only) << name;
    }
    EXPECT_EQ(on_drive["Docs"].entry.attributes, dos_attribute::read_only | dos_attribute::folder);
    // The spaces go, six letters are kept, and "~1" marks the name as changed. Names that differ
    // from DOS form only in case, such as "Docs", get no number.
    EXPECT_EQ(on_drive["a long name.txt"].path, (dos_path{"ALONGN~1.TXT"}));
    EXPECT_EQ(on_drive["MixedCase.Txt"].path, (dos_path{"MIXEDC~1.TXT"}));
    EXPECT_EQ(on_drive["Docs/Sub/deep.bin"].path, (dos_path{"DOCS", "SUB", "DEEP.BIN"}));
    EXPECT_TRUE(drive->index().left_out.empty());
}

// A file read backwards and at random is extracted into the cache once, at
// its own size; read forwards again it gives the same bytes.
TEST_P(archive_formats, reads_out_of_order_come_from_one_extraction_of_the_entry) {
    // 300 KiB is 307200 bytes, so even the read at 299000 ends inside the file, at 304000.
    const std::string& data = tree_files()[4].second;
    const dos_path path = {"DOCS", "SUB", "DEEP.BIN"};
    auto f = drive->open(path, file_access::read);
    ASSERT_TRUE(f.ok());
    auto& file = *f.value;
    std::string piece(5000, '\0');
    // The offsets go back and forth, so reading straight on from the last position can't serve
    // them.
    for (std::uint32_t at : {200000u, 10u, 299000u, 0u, 150001u}) {
        ASSERT_EQ(file.seek(at, 0).value, at);
        auto n = file.read(piece.data(), std::uint32_t(piece.size()));
        ASSERT_TRUE(n.ok());
        // The right side is always 5000 bytes long, so a short read fails here as well.
        EXPECT_EQ(piece.substr(0, n.value), data.substr(at, piece.size())) << at;
    }
    // Seeking from the end with offset 0 returns the file's size.
    EXPECT_EQ(file.seek(0, 2).value, data.size());
    auto again = drive->open(path, file_access::read);
    EXPECT_EQ(read_all(path), data);
    // By now the entry has been opened three times and read through two of the handles. A second
    // extraction would bring the sum to 614400 bytes instead of 307200.
    std::uintmax_t cached = 0;
    for (auto& e : fs::recursive_directory_iterator(drive->source().cache_path())) cached += fs::file_size(e.path());
    EXPECT_EQ(cached, data.size());
}

TEST_P(archive_formats, every_write_is_refused_as_on_a_write_protected_disk) {
    // Both names exist on the drive, so the refusals can't be mistaken for "not found". DOCS also
    // has files in it, yet removing it must report write protection.
    const dos_path file = {"README.TXT"}, folder = {"DOCS"};
    EXPECT_EQ(drive->open(file, file_access::write).error, dos_error::write_protected);
    EXPECT_EQ(drive->open(file, file_access::read_write).error, dos_error::write_protected);
    EXPECT_EQ(drive->create({"NEW.TXT"}, 0).error, dos_error::write_protected);
    EXPECT_EQ(drive->make_folder({"NEW"}), dos_error::write_protected);
    EXPECT_EQ(drive->remove_folder(folder), dos_error::write_protected);
    EXPECT_EQ(drive->remove_file(file), dos_error::write_protected);
    EXPECT_EQ(drive->rename(file, {"OTHER.TXT"}), dos_error::write_protected);
    EXPECT_EQ(drive->replace_file(file, {"EMPTY.DAT"}), dos_error::write_protected);
    EXPECT_EQ(drive->set_attributes(file, 0), dos_error::write_protected);
    auto open = drive->open(file, file_access::read);
    ASSERT_TRUE(open.ok());
    EXPECT_FALSE(open.value->writable());
    EXPECT_EQ(open.value->set_stamp({}), dos_error::write_protected);
    // Only some error is required here, not a particular one.
    EXPECT_NE(open.value->write("x", 1).error, 0);
    EXPECT_EQ(read_host_file(archive).empty(), false);
}

// googletest allows only letters, digits and underscores in these names and wants each to be
// unique, which is why the formats carry a name apart from their file name.
INSTANTIATE_TEST_SUITE_P(formats, archive_formats, ::testing::ValuesIn(formats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host::testing
