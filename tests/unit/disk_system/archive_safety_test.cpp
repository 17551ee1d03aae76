// Archive drives through DOS, and archives that are damaged or made to do
// harm: what cannot be shown safely is left out with a line saying why, and
// nothing is ever written outside the drive's cache folder.
#include "host/disk_system/archive_drive.h"
#include "tests/support/archives.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

using korvane_test::run_python;

struct archive_dos : dos_fixture {
    temp_folder work;
    fs::path archive = work.path() / "My Games.zip";

    // The lines given are placed between opening and closing the archive, so each must be a whole
    // Python statement on z and end in a newline. The path travels as an argument and needs no
    // Python quoting, although it holds a space.
    void make_zip(const std::string& entries) {
        ASSERT_TRUE(
            run_python("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" +
                           entries + "z.close()\n",
                       {archive.string()}));
    }
    // DS:DX points to the name of the new file and ES:DI to the file it is copied from. The two
    // strings go into separate places, 0 and 1, because the call needs both at once.
    registers call_like(std::uint16_t ax, const std::string& copy, const std::string& original) {
        registers r;
        far_address c = text(copy, 0), o = text(original, 1);
        r.ds = far_segment(c);
        r.dx = far_offset(c);
        r.es = far_segment(o);
        r.di = far_offset(o);
        return call(ax, r);
    }
};

TEST_F(archive_dos, an_archive_maps_as_a_write_protected_drive) {
    make_zip(
        "z.writestr('Read Me.txt', 'hello')\n"
        "z.writestr('GAMES/PLAY.COM', 'play')\n");
    ASSERT_TRUE(dos->map_drive({'D', archive, false, ""}));
    EXPECT_TRUE(dos->archive('D'));
    EXPECT_FALSE(dos->diskette('D'));
    // With no label given, the drive takes the archive's name without its extension, in capitals.
    EXPECT_EQ(dos->label('D'), "MY GAMES");
    // ECh tells the write-protected drive from the others.
    auto write_protected = [&](std::uint16_t drive) {
        registers r;
        r.dx = drive;
        r = call(0xEC00, r);
        // When carry is set, AX holds an error code. Returning it negated keeps it apart from the
        // answers 0 and 1.
        return r.carry() ? -int(r.ax) : int(r.ax);
    };
    // Drives count from 1 for A, so 4 is the archive on D and 3 is C. Nothing is mapped at 9,
    // which must give an error and not a 0.
    EXPECT_EQ(write_protected(4), 1);
    EXPECT_EQ(write_protected(3), 0);
    EXPECT_EQ(write_protected(0), 0);
    EXPECT_EQ(write_protected(9), -int(dos_error::invalid_drive));
    // Attribute 0x10 asks for folders along with files. "Read Me" loses its space and so gets the
    // "~1", although README alone would fit.
    EXPECT_EQ(list("D:\\*.*", 0x10), (std::vector<std::string>{"GAMES", "README~1.TXT"}));
    // Run for its effect: found_attributes reports on the entry this search found.
    list("D:\\GAMES\\PLAY.COM", 0);
    EXPECT_EQ(found_attributes(), dos_attribute::read_only);
    std::uint16_t h = open("D:\\README~1.TXT");
    EXPECT_EQ(read(h, 100), "hello");
    close(h);

    // Copied out under its DOS name, the file takes its stored name.
    registers copy = call_like(0xE000, "C:\\README~1.TXT", "D:\\README~1.TXT");
    ASSERT_EQ(error_of(copy), 0);
    // The call returned an open handle in AX, which is closed before the host folder is checked.
    close(copy.ax);
    EXPECT_TRUE(fs::exists(host("Read Me.txt")));

    // One call for each way of changing a drive: create, open for writing, open for both, make
    // folder, remove folder, delete and set attributes. GAMES is not empty, yet the answer must
    // still be write protection.
    struct write_call {
        std::uint16_t ax;
        const char* path;
    } writes[] = {
        {0x3C00, "D:\\NEW.TXT"}, {0x3D01, "D:\\README~1.TXT"}, {0x3D02, "D:\\README~1.TXT"},    {0x3900, "D:\\NEW"},
        {0x3A00, "D:\\GAMES"},   {0x4100, "D:\\README~1.TXT"}, {0x4301, "D:\\GAMES\\PLAY.COM"},
    };
    for (const write_call& w : writes)
        EXPECT_EQ(error_of(call_path(w.ax, w.path)), dos_error::write_protected) << std::hex << w.ax << " " << w.path;
    // Rename stands apart from the table because it takes two paths, the old one in DS:DX and the
    // new one in ES:DI.
    registers rename;
    far_address from = text("D:\\README~1.TXT", 0), to = text("D:\\OTHER.TXT", 1);
    rename.ds = far_segment(from), rename.dx = far_offset(from);
    rename.es = far_segment(to), rename.di = far_offset(to);
    EXPECT_EQ(error_of(call(0x5600, rename)), dos_error::write_protected);
}

TEST_F(archive_dos, a_file_that_is_no_archive_is_not_mapped_and_says_why) {
    write_host_file(work.path() / "notes.txt", "just some text\n");
    write_host_file(work.path() / "empty.zip", "");
    // Both files are tried on the same letter. Exactly one note after the second try shows that
    // the note of the first attempt does not linger.
    for (const char* name : {"notes.txt", "empty.zip"}) {
        EXPECT_FALSE(dos->map_drive({'D', work.path() / name, false, ""}));
        EXPECT_FALSE(dos->mapped('D'));
        ASSERT_EQ(dos->mapping_notes('D').size(), 1u);
        EXPECT_NE(dos->mapping_notes('D')[0].find("cannot be read as an archive"), std::string::npos);
    }
}

// Each case: a Python program that writes the archive at sys.argv[1], the
// DOS names the drive's root then shows, and words every line of what is
// left out must hold, in order.
struct hostile_case {
    const char* what;
    const char* program;
    std::vector<std::string> root;
    // Each text needs to be only a part of its line, but the number of lines and their order must
    // match.
    std::vector<std::string> notes;
    // The first number caps the unpacked bytes and the second the entries. With {3u << 20, 100},
    // three files of 1 MiB fill the allowance exactly, and the other five of the eight each get a
    // line. With {1u << 30, 4}, four of ten entries stay and a single line covers the rest.
    archive_limits limits = {};
};

// The order of notes follows the order of work, not just that of the archive: in the links case
// the FIFO is added last but noted first, as links are settled once all entries are known. Links
// that end at a file inside, even through another link as CHAIN.TXT does, stay on the drive and
// add no line. BOTH is stored first as a file, so the entry below it is the one dropped.
const hostile_case hostile_cases[] = {
    {"paths that climb out or start at a root",
     "import sys, zipfile\n"
     "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
     "z.writestr('GOOD.TXT', 'good')\n"
     "z.writestr('../EVIL.TXT', 'evil')\n"
     "z.writestr('SUB/../../EVIL2.TXT', 'evil')\n"
     "z.writestr(zipfile.ZipInfo('/etc/EVIL3.TXT'), 'evil')\n"
     "z.writestr('C:\\\\EVIL4.TXT', 'evil')\n"
     "z.close()\n",
     {"GOOD.TXT"},
     {"climbs out", "climbs out", "absolute", "absolute"}},
    {"links out of the archive, to folders and to nothing",
     "import io, sys, tarfile\n"
     "t = tarfile.open(sys.argv[1], 'w')\n"
     "def add(name, data=b'', kind=tarfile.REGTYPE, link=''):\n"
     "    i = tarfile.TarInfo(name); i.type = kind; i.linkname = link; i.size = len(data)\n"
     "    t.addfile(i, io.BytesIO(data))\n"
     "add('DOCS/A.TXT', b'inside')\n"
     "add('DOCS/IN.TXT', kind=tarfile.SYMTYPE, link='A.TXT')\n"
     "add('DOCS/CHAIN.TXT', kind=tarfile.SYMTYPE, link='IN.TXT')\n"
     "add('HARD.TXT', kind=tarfile.LNKTYPE, link='DOCS/A.TXT')\n"
     "add('OUT1', kind=tarfile.SYMTYPE, link='/etc/passwd')\n"
     "add('OUT2', kind=tarfile.SYMTYPE, link='../../etc/passwd')\n"
     "add('OUT3', kind=tarfile.LNKTYPE, link='../x')\n"
     "add('TODIR', kind=tarfile.SYMTYPE, link='DOCS')\n"
     "add('NOWHERE', kind=tarfile.SYMTYPE, link='MISSING.TXT')\n"
     "add('FIFO', kind=tarfile.FIFOTYPE)\n"
     "t.close()\n",
     {"DOCS", "HARD.TXT"},
     {"neither a file nor a folder", "outside the archive", "outside the archive", "outside the archive",
      "links to a folder", "does not hold as a file"}},
    {"two entries of one name, and a file and a folder of one name",
     "import sys, zipfile, warnings\n"
     "warnings.simplefilter('ignore')\n"
     "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
     "z.writestr('TWICE.TXT', 'first')\n"
     "z.writestr('TWICE.TXT', 'second')\n"
     "z.writestr('BOTH', 'a file')\n"
     "z.writestr('BOTH/INSIDE.TXT', 'below a file')\n"
     "z.close()\n",
     {"BOTH", "TWICE.TXT"},
     {"stored twice", "as a file"}},
    {"encrypted entries",
     "import os, subprocess, sys, tempfile\n"
     "d = tempfile.mkdtemp()\n"
     "open(os.path.join(d, 'SECRET.TXT'), 'w').write('secret')\n"
     "subprocess.run(['zip', '-q', '-P', 'password', sys.argv[1], 'SECRET.TXT'], cwd=d, check=True)\n"
     "open(os.path.join(d, 'PLAIN.TXT'), 'w').write('plain')\n"
     "subprocess.run(['zip', '-q', sys.argv[1], 'PLAIN.TXT'], cwd=d, check=True)\n",
     {"PLAIN.TXT"},
     {"encrypted"}},
    {"a bomb of many large files of zeros, past the bytes allowed",
     "import sys, zipfile\n"
     "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
     "for n in range(8): z.writestr('ZERO%d.BIN' % n, bytes(1 << 20))\n"
     "z.close()\n",
     {"ZERO0.BIN", "ZERO1.BIN", "ZERO2.BIN"},
     {"limit", "limit", "limit", "limit", "limit"},
     {3u << 20, 100}},
    {"more entries than allowed",
     "import sys, zipfile\n"
     "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
     "for n in range(10): z.writestr('F%d.TXT' % n, 'x')\n"
     "z.close()\n",
     {"F0.TXT", "F1.TXT", "F2.TXT", "F3.TXT"},
     {"more than 4 entries"},
     {1u << 30, 4}},
    {"an entry larger than DOS can address (a header of 5 GiB, no data)",
     "import sys, tarfile\n"
     "t = tarfile.open(sys.argv[1], 'w', format=tarfile.GNU_FORMAT)\n"
     "t.addfile(tarfile.TarInfo('SMALL.TXT'))\n"
     "i = tarfile.TarInfo('HUGE.BIN'); i.size = 5 << 30\n"
     "t.fileobj.write(i.tobuf(tarfile.GNU_FORMAT))\n"
     "t.fileobj.close()\n",
     {"SMALL.TXT"},
     {"larger than DOS can address"}},
};

// Failing cases print their description instead of the raw bytes of the struct.
void PrintTo(const hostile_case& c, std::ostream* os) { *os << c.what; }

struct hostile_archives : ::testing::TestWithParam<hostile_case> {};

TEST_P(hostile_archives, what_cannot_be_shown_safely_is_left_out_and_said) {
    const hostile_case& c = GetParam();
    temp_folder work;
    // The neutral extension means that the zip and tar cases alike have to be recognised by their
    // content.
    const fs::path archive = work.path() / "hostile.bin";
    ASSERT_TRUE(run_python(c.program, {archive.string()})) << c.what;
    std::string why;
    auto drive = archive_drive::open(archive, {c.limits, work.path() / "cache", {}}, why);
    ASSERT_TRUE(drive) << why;
    auto root = drive->list({});
    ASSERT_TRUE(root.ok());
    std::vector<std::string> names;
    for (const auto& e : root.value) names.push_back(e.name);
    // Compares the entire listing in order, so an extra entry fails as surely as an absent one.
    EXPECT_EQ(names, c.root);
    const auto& left_out = drive->index().left_out;
    // This has to be an ASSERT, since the loop below uses the same index for both lists.
    ASSERT_EQ(left_out.size(), c.notes.size()) << ::testing::PrintToString(left_out);
    for (std::size_t i = 0; i < left_out.size(); ++i)
        EXPECT_NE(left_out[i].find(c.notes[i]), std::string::npos) << left_out[i];

    // Every file shown reads whole, and only into numbered files of the
    // cache folder no larger than the file, all inside the work folder.
    std::function<void(const dos_path&)> read_all = [&](const dos_path& folder) {
        for (const auto& e : drive->list(folder).value) {
            if (e.name == "." || e.name == "..") continue;
            dos_path p = folder;
            p.push_back(e.name);
            if (e.attributes & dos_attribute::folder) {
                read_all(p);
                continue;
            }
            auto f = drive->open(p, file_access::read);
            ASSERT_TRUE(f.ok());
            // Ten bytes more than the entry's size, so the read must stop at the end of the file
            // by itself and not because the buffer is full.
            std::string data(e.size + 10, '\0');
            // Moves to the middle and back before the first read, which must still start at byte
            // 0.
            f.value->seek(e.size / 2, 0);
            f.value->seek(0, 0);
            auto n = f.value->read(data.data(), std::uint32_t(data.size()));
            ASSERT_TRUE(n.ok());
            EXPECT_EQ(n.value, e.size);
        }
    };
    // Must run before the check below, as reading is what makes the drive extract entries into its
    // cache.
    read_all({});
    std::vector<std::string> everything;
    for (auto& e : fs::recursive_directory_iterator(work.path())) everything.push_back(e.path().string());
    // rfind with position 0 matches only at the start, which makes it a prefix test. Besides the
    // archive and the cache folder itself, just paths under the drive's own cache path may exist;
    // an entry written through "../" to a place elsewhere in the work folder would show up here.
    for (const auto& p : everything)
        EXPECT_TRUE(p == archive.string() || p.rfind(drive->source().cache_path().string(), 0) == 0 ||
                    p == (work.path() / "cache").string())
            << p;
}

INSTANTIATE_TEST_SUITE_P(cases, hostile_archives, ::testing::ValuesIn(hostile_cases), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so every other character is
    // replaced: "encrypted entries" becomes "encrypted_entries". The descriptions must still
    // differ after that.
    std::string name = info.param.what;
    // The cast keeps isalnum within its allowed range where char is signed.
    for (auto& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// A damaged archive keeps what was read before the damage, says so, and
// gives error 23 for a file whose bytes are cut off.
TEST(damaged_archives, a_cut_archive_keeps_what_it_can_and_reads_no_further) {
    // Tar works in blocks of 512 bytes. FIRST.TXT takes one for its header and one for its data,
    // and the header of SECOND.BIN ends at 1536. The cut at 50000 therefore leaves 48464 of its
    // 100000 bytes, and THIRD.TXT is gone altogether.
    temp_folder work;
    const fs::path archive = work.path() / "cut.tar";
    ASSERT_TRUE(
        run_python("import io, sys, tarfile\n"
                   "b = io.BytesIO()\n"
                   "t = tarfile.open(fileobj=b, mode='w')\n"
                   "for n, size in (('FIRST.TXT', 100), ('SECOND.BIN', 100000), ('THIRD.TXT', 10)):\n"
                   "    i = tarfile.TarInfo(n); i.size = size; t.addfile(i, io.BytesIO(b'x' * size))\n"
                   "t.close()\n"
                   "open(sys.argv[1], 'wb').write(b.getvalue()[:50000])\n",
                   {archive.string()}));
    std::string why;
    auto drive = archive_drive::open(archive, {{}, work.path() / "cache", {}}, why);
    ASSERT_TRUE(drive) << why;
    // The drive opens in spite of the cut and records the damage in its index.
    EXPECT_FALSE(drive->index().damage.empty());
    auto first = drive->open({"FIRST.TXT"}, file_access::read);
    ASSERT_TRUE(first.ok());
    char buffer[200];
    // The buffer is larger than the file, so the 100 comes from the entry's size.
    EXPECT_EQ(first.value->read(buffer, sizeof buffer).value, 100u);
    auto second = drive->open({"SECOND.BIN"}, file_access::read);
    // The drive may leave the cut file out or show it; both are accepted. If it opens, the read
    // must either fail with data_damaged or return fewer bytes than the header promised, never a
    // full 100000.
    if (second.ok()) {
        std::string data(100000, '\0');
        auto n = second.value->read(data.data(), std::uint32_t(data.size()));
        EXPECT_TRUE(!n.ok() ? n.error == dos_error::data_damaged : n.value < 100000u);
    }
}

}  // namespace
}  // namespace host::testing
