// The drive that shows files and folders dropped from the host: its root
// lists them under DOS names, they can be read through DOS as any drive's
// files, nothing can be written, and a path stays inside what was dropped.
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

struct dropped_items : dos_fixture {
    temp_folder elsewhere;  // where the user's files lie on the host

    fs::path at(const std::string& relative) const { return elsewhere.path() / relative; }
};

TEST_F(dropped_items, the_root_shows_the_items_and_dos_reads_them) {
    write_host_file(at("letters/BANK.TXT"), "dear sir");
    write_host_file(at("letters/old/MAY.TXT"), "may");
    write_host_file(at("notes/a long name.txt"), "long");
    write_host_file(at("notes/neighbour.txt"), "not dropped");
    write_host_file(outside.path() / "secret.txt", "outside");
    fs::create_symlink(outside.path() / "secret.txt", at("letters/LINK.TXT"));

    std::vector<std::string> names = dos->map_dropped_items('P', {at("letters"), at("notes/a long name.txt")});
    EXPECT_EQ(names, (std::vector<std::string>{"ALONGN~1.TXT", "LETTERS"}));
    EXPECT_TRUE(dos->mapped('P'));
    EXPECT_TRUE(dos->folder('P').empty());

    // Only what was dropped is in the root; the file's neighbour is not.
    EXPECT_EQ(list("P:\\*.*", 0x10), (std::vector<std::string>{"ALONGN~1.TXT", "LETTERS"}));
    EXPECT_EQ(list("P:\\LETTERS\\*.*", 0x10), (std::vector<std::string>{".", "..", "BANK.TXT", "LINK.TXT", "OLD"}));
    EXPECT_EQ(list("P:\\LETTERS\\OLD\\*.*", 0x10), (std::vector<std::string>{".", "..", "MAY.TXT"}));

    std::uint16_t h = open("P:\\LETTERS\\BANK.TXT");
    EXPECT_EQ(read(h, 100), "dear sir");
    close(h);
    h = open("P:\\ALONGN~1.TXT");
    EXPECT_EQ(read(h, 100), "long");
    close(h);

    // A link out of the dropped folder leads nowhere, as on any drive.
    EXPECT_NE(error_of(call_path(0x3D00, "P:\\LETTERS\\LINK.TXT")), 0);
    // Nothing below a file, nothing past the items.
    EXPECT_NE(error_of(call_path(0x3D00, "P:\\ALONGN~1.TXT\\X")), 0);
    EXPECT_NE(error_of(call_path(0x3D00, "P:\\NEIGHB~1.TXT")), 0);
    EXPECT_NE(error_of(call_path(0x3D00, "P:\\..\\NOTES\\NEIGHBOUR.TXT")), 0);
}

TEST_F(dropped_items, nothing_can_be_written_made_renamed_or_removed) {
    write_host_file(at("letters/BANK.TXT"), "dear sir");
    dos->map_dropped_items('P', {at("letters")});
    EXPECT_EQ(error_of(call_path(0x3D01, "P:\\LETTERS\\BANK.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3C00, "P:\\NEW.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3C00, "P:\\LETTERS\\NEW.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3900, "P:\\LETTERS\\SUB")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x4100, "P:\\LETTERS\\BANK.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(call_path(0x3A00, "P:\\LETTERS")), dos_error::access_denied);
    EXPECT_EQ(read_host_file(at("letters/BANK.TXT")), "dear sir");
    EXPECT_FALSE(fs::exists(at("letters/NEW.TXT")));

    dos->unmap_drive('P');
    EXPECT_FALSE(dos->mapped('P'));
}

}  // namespace
}  // namespace host::testing

namespace host::testing {
namespace {

// E0h and E1h: a copy made under the DOS name of its original takes the
// original's host name when that name is free and shows under the same DOS
// name; otherwise they are 3Ch and 39h.
struct host_names : dos_fixture {
    // AX = function, DS:DX = the copy, ES:DI = the original.
    registers call_like(std::uint16_t ax, const std::string& copy, const std::string& original, std::uint16_t cx = 0) {
        registers r;
        far_address c = text(copy, 0), o = text(original, 1);
        r.ds = far_segment(c);
        r.dx = far_offset(c);
        r.es = far_segment(o);
        r.di = far_offset(o);
        r.cx = cx;
        return call(ax, r);
    }
};

TEST_F(host_names, a_copy_keeps_the_host_name_of_its_original) {
    write_host_file(host("a long name.txt"), "long");
    fs::create_directories(host("my folder"));
    fs::create_directories(host("OUT"));
    EXPECT_EQ(list("C:\\*.*", 0x10), (std::vector<std::string>{"ALONGN~1.TXT", "MYFOLD~1", "OUT"}));

    struct row {
        const char* what;
        std::uint16_t function;
        const char* copy;
        const char* original;
        const char* host_name;  // what the copy is called on the host
    } rows[] = {
        {"a file under its original's DOS name", 0xE000, "C:\\OUT\\ALONGN~1.TXT", "C:\\ALONGN~1.TXT",
         "a long name.txt"},
        {"a file given another name", 0xE000, "C:\\OUT\\OTHER.TXT", "C:\\ALONGN~1.TXT", "OTHER.TXT"},
        {"a folder under its original's DOS name", 0xE100, "C:\\OUT\\MYFOLD~1", "C:\\MYFOLD~1", "my folder"},
        {"an original of a plain 8.3 name", 0xE000, "C:\\OUT\\OUT.TXT", "C:\\OUT", "OUT.TXT"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        registers got = call_like(r.function, r.copy, r.original);
        ASSERT_EQ(error_of(got), 0);
        if (r.function == 0xE000) close(got.ax);
        EXPECT_TRUE(fs::exists(host(std::string("OUT/") + r.host_name)));
        // DOS reaches the copy by the name it asked for.
        registers attributes = call_path(0x4300, r.copy);
        EXPECT_EQ(error_of(attributes), 0);
    }
    // The DOS name taken already: E0h empties that file as 3Ch would, and
    // makes no second one.
    write_host_file(host("OUT/a long name.txt"), "old");
    registers again = call_like(0xE000, "C:\\OUT\\ALONGN~1.TXT", "C:\\ALONGN~1.TXT");
    ASSERT_EQ(error_of(again), 0);
    close(again.ax);
    EXPECT_EQ(read_host_file(host("OUT/a long name.txt")), "");
    EXPECT_EQ(list("C:\\OUT\\*.*", 0x10),
              (std::vector<std::string>{".", "..", "ALONGN~1.TXT", "MYFOLD~1", "OTHER.TXT", "OUT.TXT"}));
    // A folder of that DOS name there already: refused as 39h refuses it.
    EXPECT_EQ(error_of(call_like(0xE100, "C:\\OUT\\MYFOLD~1", "C:\\MYFOLD~1")), dos_error::access_denied);
}

// E2h: a complete new file takes the place of another in one step and under
// the host name the old one has; what it cannot replace stays as it was.
TEST_F(host_names, a_replacement_takes_the_host_name_of_the_file_it_replaces) {
    write_host_file(host("my letter.txt"), "old");
    write_host_file(host("readme.txt"), "old readme");
    write_host_file(host("locked file.txt"), "locked");
    fs::permissions(host("locked file.txt"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directories(host("a folder"));
    fs::create_directories(host("D"));
    ASSERT_TRUE(dos->map_drive({'D', host("D"), false, ""}));
    EXPECT_EQ(list("C:\\*.*", 0x10),
              (std::vector<std::string>{"AFOLDE~1", "D", "LOCKED~1.TXT", "MYLETT~1.TXT", "README.TXT"}));

    struct row {
        const char* what;
        const char* replaced;
        std::uint16_t error;
        const char* host_name;  // the file replaced on the host, with its contents after
        const char* contents;
    } rows[] = {
        {"a long host name", "C:\\MYLETT~1.TXT", 0, "my letter.txt", "new"},
        {"a valid name in lower case", "C:\\README.TXT", 0, "readme.txt", "new"},
        {"a read-only file", "C:\\LOCKED~1.TXT", dos_error::access_denied, "locked file.txt", "locked"},
        {"a folder", "C:\\AFOLDE~1", dos_error::access_denied, "a folder", nullptr},
        {"a file that is not there", "C:\\NONE.TXT", dos_error::file_not_found, nullptr, nullptr},
        {"a file of another drive", "D:\\MYLETT~1.TXT", dos_error::not_same_device, nullptr, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        write_host_file(host("~COPY000.TMP"), "new");
        EXPECT_EQ(error_of(call_like(0xE200, "C:\\~COPY000.TMP", r.replaced)), r.error);
        EXPECT_EQ(fs::exists(host("~COPY000.TMP")), r.error != 0) << "the new file is moved, or left where it was";
        if (r.host_name) {
            EXPECT_TRUE(fs::exists(host(r.host_name)));
            if (r.contents) {
                EXPECT_EQ(read_host_file(host(r.host_name)), r.contents);
            }
        }
    }
    fs::remove(host("~COPY000.TMP"));
    EXPECT_EQ(list("C:\\*.*", 0x10),
              (std::vector<std::string>{"AFOLDE~1", "D", "LOCKED~1.TXT", "MYLETT~1.TXT", "README.TXT"}))
        << "no file takes the DOS name on the host";
    // A new file that is a folder does not replace a file.
    fs::create_directories(host("NEWDIR"));
    EXPECT_EQ(error_of(call_like(0xE200, "C:\\NEWDIR", "C:\\MYLETT~1.TXT")), dos_error::access_denied);
    EXPECT_EQ(read_host_file(host("my letter.txt")), "new");
}

// E5h: the host's own name of what a path names, in code page 437, cut to
// the buffer; AX the length of the whole name.
TEST_F(host_names, the_host_name_of_a_path_is_read_in_the_screens_characters) {
    write_host_file(host("my letter.txt"), "a");
    write_host_file(host("caf\xC3\xA9 au lait.txt"), "b");
    write_host_file(host("PLAIN.TXT"), "c");
    const std::vector<std::string> names = list("C:\\*.*", 0);
    ASSERT_EQ(names.size(), 3u);
    struct row {
        std::string path;
        std::uint16_t size;
        std::uint16_t error, length;
        const char* name;
    } rows[] = {
        {"C:\\MYLETT~1.TXT", 64, 0, 13, "my letter.txt"},
        {"C:\\mylett~1.txt", 64, 0, 13, "my letter.txt"},
        {"C:\\" + names[0], 64, 0, 16, "caf\x82 au lait.txt"},
        {"C:\\MYLETT~1.TXT", 4, 0, 13, "my "},
        {"C:\\PLAIN.TXT", 64, 0, 9, "PLAIN.TXT"},
        {"C:\\NONE.TXT", 64, 0, 0, ""},
        {"C:\\MYLETT~1.TXT", 0, dos_error::invalid_access, 0, "unchanged"},
        {"Q:\\MYLETT~1.TXT", 64, dos_error::invalid_drive, 0, "unchanged"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path + " in " + std::to_string(r.size));
        m.memory.write_string(buffer(), "unchanged");
        registers asked;
        asked.es = far_segment(buffer());
        asked.di = far_offset(buffer());
        const far_address path = text(r.path);
        asked.ds = far_segment(path);
        asked.dx = far_offset(path);
        asked.cx = r.size;
        registers got = call(0xE500, asked);
        EXPECT_EQ(error_of(got), r.error);
        if (!r.error) {
            EXPECT_EQ(got.ax, r.length);
        }
        EXPECT_EQ(m.memory.read_string(buffer(), 64), r.name);
    }
}

}  // namespace
}  // namespace host::testing
