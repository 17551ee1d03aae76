// Searches: 4Eh/4Fh codes, attribute masks, what the find area holds, several
// find areas at once, and folders read live.
#include <sys/xattr.h>
#include <utime.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "host/disk_system/dos_names.h"
#include "host/disk_system/folder_listings.h"
#include "tests/support/environment.h"
#include "tests/unit/disk_system/dos_fixture.h"

namespace host::testing {
namespace {

using finds = dos_fixture;

// The text goes in without its closing NUL, and a value already there is replaced. A host that
// refuses the attribute gives no sign here, which is why host_keeps_dos_bits reads it back.
void set_host_bits(const fs::path& p, const char* text) {
    ::setxattr(p.c_str(), "user.DOSATTRIB", text, std::strlen(text), 0);
}

// Probes by writing and reading back, so the file must exist and is left with "0x0" stored.
// Callers set the bits they want afterwards, or remove the probe file. getxattr gives the length,
// 3 for "0x0", or -1 where the host keeps no such attribute.
bool host_keeps_dos_bits(const fs::path& p) {
    set_host_bits(p, "0x0");
    char buffer[8];
    return ::getxattr(p.c_str(), "user.DOSATTRIB", buffer, sizeof buffer) > 0;
}

TEST_F(finds, codes_of_find_first_and_find_next) {
    write_host_file(host("ONE.TXT"), "1");
    fs::create_directory(host("EMPTY"));
    struct row {
        const char* pattern;
        std::uint16_t error;
    } rows[] = {
        {"C:\\*.TXT", 0},
        {"C:\\*.EXE", dos_error::no_more_files},  // nothing matches
        {"C:\\EMPTY\\*.TXT", dos_error::no_more_files},
        {"C:\\NOWHERE\\*.*", dos_error::path_not_found},
        {"C:\\ONE.TXT\\*.*", dos_error::path_not_found},  // a file is no folder
        {"C:\\", dos_error::path_not_found},              // no pattern at all
        {"Q:\\*.*", dos_error::invalid_drive},
        {"G:\\*.*", dos_error::invalid_drive},  // a letter with no folder mapped
    };
    // Each row starts its own search in the same find area, so a row that fails must not depend on
    // what the row before left there.
    for (auto& r : rows) {
        set_find_area();
        EXPECT_EQ(error_of(call_path(0x4E00, r.pattern, 0x10)), r.error) << r.pattern;
    }
    // Find next past the end, and again: 18 each time.
    set_find_area();
    // ONE.TXT is the single match, so find first uses it up and the very next call is already past
    // the end.
    ASSERT_EQ(error_of(call_path(0x4E00, "C:\\*.TXT", 0)), 0);
    EXPECT_EQ(error_of(call(0x4F00)), dos_error::no_more_files);
    EXPECT_EQ(error_of(call(0x4F00)), dos_error::no_more_files);
}

// E3h counts what find next would still give a search, "." and ".." left
// out, and ends it; an area with no search counts nothing.
TEST_F(finds, the_rest_of_a_search_is_counted_and_ended) {
    // Writing the files also makes SUB, which create_directory needs for INNER, as it makes one
    // level only.
    for (const char* n : {"SUB/A.TXT", "SUB/B.TXT", "SUB/C.TXT", "SUB/D.TXT"}) write_host_file(host(n), "");
    fs::create_directory(host("SUB/INNER"));
    // The count is 32 bits wide, high word in DX and low word in AX, so both have to be joined
    // before comparing.
    auto count = [&] {
        registers r = call(0xE300);
        EXPECT_FALSE(r.carry());
        return std::uint32_t(r.dx) << 16 | r.ax;
    };
    // With mask 10h the search runs ".", "..", A, B, C, D, INNER. Find first takes ".", leaving
    // ".." and five names: 5. One find next takes "..", still 5; a second takes A.TXT, so 4 are
    // left. With mask 0 the links and INNER drop out: find first takes A.TXT and 3 remain, and
    // three more calls leave 0.
    struct row {
        std::uint16_t mask;
        int nexts;  // find next calls before the count
        std::uint32_t rest;
    } rows[] = {{0x10, 0, 5}, {0x10, 1, 5}, {0x10, 2, 4}, {0x00, 0, 3}, {0x00, 3, 0}};
    for (auto& r : rows) {
        set_find_area();
        ASSERT_EQ(error_of(call_path(0x4E00, "C:\\SUB\\*.*", r.mask)), 0);
        for (int i = 0; i < r.nexts; ++i) call(0x4F00);
        EXPECT_EQ(count(), r.rest) << "mask " << r.mask << " after " << r.nexts;
        // Counting has ended the search, so find next fails even in the rows where names were
        // still to come, and a second count finds nothing.
        EXPECT_EQ(error_of(call(0x4F00)), dos_error::no_more_files);
        EXPECT_EQ(count(), 0u);
    }
}

// E4h tells the error a search of the folder meets (none for an empty
// one), as find first of its "*.*" gives it.
TEST_F(finds, a_folder_is_checked_with_the_errors_of_its_search) {
    write_host_file(host("ONE.TXT"), "1");
    write_host_file(host("Long folder/IN.TXT"), "");
    fs::create_directory(host("EMPTY"));
    fs::create_directory(host("LOCKED"));
    fs::permissions(host("LOCKED"), fs::perms::none);  // root may still read it
    for (const char* folder : {"C:\\", "C:\\EMPTY", "C:\\EMPTY\\", "C:\\LONGFO~1", "C:\\ONE.TXT", "C:\\NOWHERE",
                               "C:\\NOWHERE\\DEEPER", "C:\\LOCKED", "C:\\..", "Q:\\", "G:\\"}) {
        // A folder that already ends in a backslash gets no second one: "C:\" becomes "C:\*.*" and
        // "C:\EMPTY" becomes "C:\EMPTY\*.*".
        std::string pattern = std::string(folder) + (std::string(folder).back() == '\\' ? "" : "\\") + "*.*";
        set_find_area();
        std::uint16_t searched = error_of(call_path(0x4E00, pattern, 0x10));
        // The two calls are compared with each other and not with fixed codes, so LOCKED holds
        // whether or not the user running the test can read it. A search that merely finds nothing
        // means the folder itself is fine, hence 0 for no_more_files.
        EXPECT_EQ(error_of(call_path(0xE400, folder)), searched == dos_error::no_more_files ? 0 : searched) << folder;
    }
}

TEST_F(finds, the_find_area_holds_what_folder_reading_copies) {
    write_host_file(host("report.doc"), std::string(70000, 'r'));
    // 14 March 1991, 10:31:46 local time.
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 91 and 2 are March 1991. With tm_isdst at -1,
    // mktime works out by itself whether summer time applies, which keeps the local hour at 10 in
    // any time zone.
    when.tm_year = 91;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = 10;
    when.tm_min = 31;
    when.tm_sec = 46;
    when.tm_isdst = -1;
    utimbuf times{std::mktime(&when), std::mktime(&when)};
    ASSERT_EQ(::utime(host("report.doc").c_str(), &times), 0);

    set_find_area();
    ASSERT_EQ(error_of(call_path(0x4E00, "C:\\REPORT.*", 0)), 0);
    far_address a = find_area();
    EXPECT_EQ(m.memory.read8(a + 21), 0);  // no bits stored: a plain writable file
    // DOS packs the time as hour, minute and two-second units: 20480 + 992 + 23 = 21495. An even
    // second is used above because an odd one could not come back exactly.
    EXPECT_EQ(m.memory.read16(a + 22), (10 << 11) | (31 << 5) | (46 / 2));
    // The date is packed as years since 1980, month from 1, and day: 5632 + 96 + 14 = 5742.
    EXPECT_EQ(m.memory.read16(a + 24), ((1991 - 1980) << 9) | (3 << 5) | 14);
    // 70000 does not fit in 16 bits, so this also checks the high word of the size.
    EXPECT_EQ(m.memory.read32(a + 26), 70000u);
    EXPECT_EQ(found_name(), "REPORT.DOC");
    // The name starts at offset 30 and REPORT.DOC has 10 characters, which puts the NUL at offset
    // 40.
    EXPECT_EQ(m.memory.read8(a + 30 + 10), 0);  // NUL-terminated
}

TEST_F(finds, masks_list_hidden_system_and_folders_only_when_asked) {
    write_host_file(host("PLAIN.TXT"), "p");
    write_host_file(host("SECRET.TXT"), "s");
    write_host_file(host("KERNEL.SYS"), "k");
    write_host_file(host("SAVED.TXT"), "a");
    fs::create_directory(host("DOCS"));
    // Without stored bits the files below would all look ordinary and the rows could not hold, so
    // the test is skipped. The probe leaves "0x0" on SECRET.TXT, which the next line overwrites.
    if (!host_keeps_dos_bits(host("SECRET.TXT"))) SKIP_FOR_ENVIRONMENT("no extended attributes here");
    set_host_bits(host("SECRET.TXT"), "0x2");
    set_host_bits(host("KERNEL.SYS"), "0x4");
    set_host_bits(host("SAVED.TXT"), "0x20");  // archive is an ordinary file's bit: always listed

    using v = std::vector<std::string>;
    // A mask adds to the ordinary files and never narrows the list to the kind it names: 02h still
    // gives PLAIN.TXT and SAVED.TXT beside SECRET.TXT. 16h is 10h + 04h + 02h, so it gives
    // everything.
    struct row {
        std::uint16_t mask;
        v names;
    } rows[] = {
        {0x00, {"PLAIN.TXT", "SAVED.TXT"}},
        {0x10, {"DOCS", "PLAIN.TXT", "SAVED.TXT"}},
        {0x02, {"PLAIN.TXT", "SAVED.TXT", "SECRET.TXT"}},
        {0x04, {"KERNEL.SYS", "PLAIN.TXT", "SAVED.TXT"}},
        {0x16, {"DOCS", "KERNEL.SYS", "PLAIN.TXT", "SAVED.TXT", "SECRET.TXT"}},
    };
    for (auto& r : rows) EXPECT_EQ(list("C:\\*.*", r.mask), r.names) << "mask " << r.mask;

    // A hidden folder needs both bits.
    set_host_bits(host("DOCS"), "0x2");
    // The pattern leaves DOCS as the one name that could match, so an empty list can only come
    // from the mask.
    EXPECT_EQ(list("C:\\D*.*", 0x10), v{});
    EXPECT_EQ(list("C:\\D*.*", 0x12), v{"DOCS"});
}

TEST_F(finds, subfolders_list_their_links_first) {
    write_host_file(host("SUB/B.TXT"), "b");
    write_host_file(host("SUB/A.TXT"), "a");
    fs::create_directory(host("SUB/INNER"));
    EXPECT_EQ(list("C:\\SUB\\*.*", 0x10), (std::vector<std::string>{".", "..", "A.TXT", "B.TXT", "INNER"}));
    // A fresh find first with no find next after it, so the area still holds the first entry, ".",
    // when its attributes are read.
    set_find_area();
    call_path(0x4E00, "C:\\SUB\\*.*", 0x10);
    EXPECT_EQ(found_attributes() & dos_attribute::folder, dos_attribute::folder);  // "." is a folder
    // Without the folder bit the links stay out, and the root never has them.
    EXPECT_EQ(list("C:\\SUB\\*.*", 0), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    EXPECT_EQ(list("C:\\*.*", 0x10), std::vector<std::string>{"SUB"});
}

TEST_F(finds, eight_find_areas_search_at_once) {
    // Eight folders of different lengths, walked one step each in turn, as a
    // copy of a deep tree does.
    std::vector<std::vector<std::string>> expected(8);
    // Folder Df gets f + 1 files, one in D0 up to eight in D7, so the searches run out in
    // different rounds. The name carries both numbers, F2.D5 being the third file of D5, so an
    // entry that strays into another search shows up in the comparison.
    for (int f = 0; f < 8; ++f) {
        for (int n = 0; n <= f; ++n) {
            std::string name = "F" + std::to_string(n) + ".D" + std::to_string(f);
            write_host_file(host("D" + std::to_string(f) + "/" + name), name);
            expected[std::size_t(f)].push_back(name);
        }
    }
    std::vector<std::vector<std::string>> seen(8);
    std::vector<bool> running(8, true);
    for (int f = 0; f < 8; ++f) {
        // Each search lives in its own find area, and DOS works on the one set last. It has to be
        // set again before every step, here and in the loop below.
        set_find_area(f);
        registers r = call_path(0x4E00, "C:\\D" + std::to_string(f) + "\\*.*", 0);
        ASSERT_FALSE(r.carry());
        seen[std::size_t(f)].push_back(found_name(f));
    }
    // A round in which no search gives a name ends the loop. D0 stops in the first round; D7 gives
    // its last name in the seventh and stops in the eighth, when nothing else is running.
    for (bool any = true; any;) {
        any = false;
        for (int f = 0; f < 8; ++f) {
            if (!running[std::size_t(f)]) continue;
            set_find_area(f);
            registers r = call(0x4F00);
            if (r.carry()) {
                EXPECT_EQ(r.ax, dos_error::no_more_files);
                running[std::size_t(f)] = false;
                continue;
            }
            seen[std::size_t(f)].push_back(found_name(f));
            any = true;
        }
    }
    // The order within each folder counts too, not just the set of names.
    EXPECT_EQ(seen, expected);
}

TEST_F(finds, a_search_goes_on_while_its_finds_are_deleted) {
    for (const char* n : {"A.TMP", "B.TMP", "C.TMP", "D.TMP"}) write_host_file(host(n), n);
    set_find_area();
    std::vector<std::string> deleted;
    registers r = call_path(0x4E00, "C:\\*.TMP", 0);
    // Each name is deleted before the next is asked for. A search that went by position in the
    // folder as it now stands would skip names: with A.TMP gone, the second place belongs to C.TMP
    // and B.TMP would be missed.
    while (!r.carry()) {
        std::string name = found_name();
        EXPECT_EQ(error_of(call_path(0x4100, "C:\\" + name)), 0);
        deleted.push_back(name);
        // This points DOS at the same area again and does not restart the search in it.
        set_find_area();
        r = call(0x4F00);
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"A.TMP", "B.TMP", "C.TMP", "D.TMP"}));
    EXPECT_TRUE(fs::is_empty(root.path()));
}

TEST_F(finds, a_restarted_find_area_forgets_its_old_search) {
    write_host_file(host("A.TXT"), "a");
    write_host_file(host("B.TXT"), "b");
    write_host_file(host("X.DOC"), "x");
    set_find_area();
    ASSERT_EQ(error_of(call_path(0x4E00, "C:\\*.TXT", 0)), 0);
    // The first search still has B.TXT to give when the second starts in the same area. The find
    // next below must end the *.DOC search and not return B.TXT.
    ASSERT_EQ(error_of(call_path(0x4E00, "C:\\*.DOC", 0)), 0);
    EXPECT_EQ(found_name(), "X.DOC");
    EXPECT_EQ(error_of(call(0x4F00)), dos_error::no_more_files);
}

TEST_F(finds, host_changes_show_at_the_next_find_first) {
    write_host_file(host("OLD.TXT"), "o");
    // This read comes before the changes on purpose: names kept from it would be stale at the
    // second one.
    EXPECT_EQ(list("C:\\*.*", 0), std::vector<std::string>{"OLD.TXT"});
    write_host_file(host("new.txt"), "n");
    fs::remove(host("OLD.TXT"));
    write_host_file(host(".profile"), "dot names are the host's own");
    EXPECT_EQ(list("C:\\*.*", 0), std::vector<std::string>{"NEW.TXT"});
}

// A folder's names are kept while it is unchanged: every change right after
// a read, on the host or through DOS, shows at the next read, and so does a
// second change within the same timestamp tick.
TEST_F(finds, kept_folders_show_every_change_made_right_after_a_read) {
    using names = std::vector<std::string>;
    // Both changes run right after a read of the folder: first after the folder has settled and is
    // kept, second straight after the read that showed first. They get the fixture for changes
    // through DOS and the host path for changes behind its back.
    struct row {
        const char* folder;
        std::function<void(finds&, const fs::path&)> first, second;
        names after_first, after_second;
    };
    auto host_bits = [](const fs::path& p) { set_host_bits(p, "0x2"); };
    write_host_file(host("PROBE"), "");
    // Decides the expected names of DOSREN and whether the HIDDEN row runs at all. The probe file
    // is removed again below.
    const bool bits = test_environment::has(host_keeps_dos_bits(host("PROBE")), "user extended attributes");
    fs::remove(host("PROBE"));
    std::vector<row> rows = {
        {"MADE",
         [](finds&, const fs::path& f) { write_host_file(f / "b.txt", ""); },
         [](finds&, const fs::path& f) { write_host_file(f / "c.txt", ""); },
         {"A.TXT", "B.TXT"},
         {"A.TXT", "B.TXT", "C.TXT"}},
        {"RENAMED",
         [](finds&, const fs::path& f) { fs::rename(f / "a.txt", f / "b.txt"); },
         [](finds&, const fs::path& f) { fs::rename(f / "b.txt", f / "Long name.txt"); },
         {"B.TXT"},
         {"LONGNA~1.TXT"}},
        {"REMOVED",
         [](finds&, const fs::path& f) { fs::remove(f / "a.txt"); },
         [](finds&, const fs::path& f) { write_host_file(f / "a.txt", ""); },
         {},
         {"A.TXT"}},
        {"DOSMADE",
         [](finds& t, const fs::path&) { t.close(t.create("C:\\DOSMADE\\B.TXT")); },
         [](finds& t, const fs::path&) { t.call_path(0x4100, "C:\\DOSMADE\\A.TXT"); },
         {"A.TXT", "B.TXT"},
         {"B.TXT"}},
        {"DOSREN",
         [](finds& t, const fs::path&) {
             registers r;
             // The new name goes into a second text slot; in the same slot it would overwrite the
             // old one before the call reads them.
             far_address from = t.text("C:\\DOSREN\\A.TXT"), to = t.text("C:\\DOSREN\\C.TXT", 1);
             r.ds = far_segment(from);
             r.dx = far_offset(from);
             r.es = far_segment(to);
             r.di = far_offset(to);
             t.call(0x5600, r);
         },
         [](finds& t, const fs::path&) { t.call_path(0x4301, "C:\\DOSREN\\C.TXT", dos_attribute::hidden); },
         {"C.TXT"},
         bits ? names{} : names{"C.TXT"}},  // hidden where the host keeps the bits
    };
    // Changing an attribute of a file leaves the timestamp of its folder alone, so a kept listing
    // can't rely on that timestamp to notice this row's changes.
    if (bits)
        rows.push_back({"HIDDEN",
                        [&](finds&, const fs::path& f) { host_bits(f / "a.txt"); },
                        [](finds&, const fs::path& f) { set_host_bits(f / "a.txt", "0x0"); },
                        {},
                        {"A.TXT"}});
    for (auto& r : rows) write_host_file(host(r.folder) / "a.txt", "");
    // Past the settling time the folders are kept between reads.
    std::this_thread::sleep_for(std::chrono::nanoseconds(folder_listings::settling_nanoseconds + 100'000'000));
    for (auto& r : rows) {
        std::string pattern = std::string("C:\\") + r.folder + "\\*.*";
        ASSERT_EQ(list(pattern, 0), names{"A.TXT"}) << r.folder;
        EXPECT_EQ(list(pattern, 0), names{"A.TXT"}) << r.folder;  // read again from what is kept
        // There must be no pause between the read above and this change, nor before the second:
        // the closeness in time is what is tested.
        r.first(*this, host(r.folder));
        EXPECT_EQ(list(pattern, 0), r.after_first) << r.folder;
        r.second(*this, host(r.folder));
        EXPECT_EQ(list(pattern, 0), r.after_second) << r.folder;
    }
}

// A name without wildcards is looked up alone; what it finds, and the find
// area it fills, are what the whole listing gives for that name.
TEST_F(finds, a_name_without_wildcards_finds_what_the_listing_gives) {
    // These two differ only in case on the host but are the same name to DOS, so they cannot both
    // be listed as README.TXT.
    write_host_file(host("README.TXT"), "upper");
    write_host_file(host("Readme.txt"), "twin");
    write_host_file(host("a long name.text"), "long");
    write_host_file(host("plain.doc"), "lower case");
    write_host_file(host("SECRET.SYS"), "s");
    // Where the host keeps no bits this file is listed under both masks. The checks still hold,
    // since they compare with the listing made on the same host.
    set_host_bits(host("SECRET.SYS"), "0x6");
    fs::create_directory(host("FOLDER"));
    write_host_file(host("FOLDER/INNER.TXT"), "in");
    // Takes offsets 21 to 42: attributes, time, date, size and the 13 bytes of the name (1 + 2 + 2
    // + 4 + 13 = 22). The first 21 bytes belong to the search itself and are left out of the
    // comparison.
    auto area_bytes = [&] {
        std::string bytes(22, '\0');
        m.memory.read_block(find_area() + 21, bytes.data(), 22);
        return bytes;
    };
    // Under 0 the folder must be missing from both the listing and the single lookup; under 16h
    // both must give it.
    for (std::uint16_t mask : {0x00, 0x16}) {
        std::map<std::string, std::string> listed;
        set_find_area();
        for (registers r = call_path(0x4E00, "C:\\*.*", mask); !r.carry(); r = call(0x4F00))
            listed[found_name()] = area_bytes();
        for (const char* name : {"README.TXT", "README~1.TXT", "LONGNA~1.TEX", "PLAIN.DOC", "SECRET.SYS", "FOLDER",
                                 "MISSING.TXT", "readme.txt", "FOLDER\\INNER.TXT"}) {
            set_find_area();
            registers r = call_path(0x4E00, std::string("C:\\") + name, mask);
            // The map holds names of the root only, so for this one just the success of the call
            // can be checked.
            if (std::string(name).find('\\') != std::string::npos) {  // in a subfolder
                EXPECT_EQ(error_of(r), 0) << name;
                continue;
            }
            // The lookup ignores case, so "readme.txt" must give the entry listed as README.TXT.
            auto it = listed.find(dos_names::upper(name));
            if (it == listed.end()) {
                EXPECT_EQ(error_of(r), dos_error::no_more_files) << name << " mask " << mask;
                continue;
            }
            ASSERT_FALSE(r.carry()) << name << " mask " << mask;
            EXPECT_EQ(found_name(), it->first);
            EXPECT_EQ(area_bytes(), it->second) << name;
            // A plain name matches once, even with a twin on the host that differs only in case.
            EXPECT_EQ(error_of(call(0x4F00)), dos_error::no_more_files);
        }
    }
    set_find_area();
    // A missing folder must still be told apart from a missing file when the name has no
    // wildcards.
    EXPECT_EQ(error_of(call_path(0x4E00, "C:\\NOWHERE\\README.TXT", 0)), dos_error::path_not_found);
}

TEST_F(finds, long_and_forbidden_host_names_list_under_stable_aliases) {
    write_host_file(host("a long name.text"), "1");
    write_host_file(host("plus+sign.txt"), "2");
    auto names = list("C:\\*.*", 0);
    ASSERT_EQ(names.size(), 2u);
    for (auto& n : names) {
        EXPECT_NE(n.find('~'), std::string::npos) << n;
        // Every alias opens the host file it stands for.
        std::uint16_t h = open("C:\\" + n);
        // The files hold one character each, which shows that the alias led to a host file of this
        // test.
        std::string content = read(h, 10);
        EXPECT_TRUE(content == "1" || content == "2") << n;
        close(h);
    }
    EXPECT_EQ(list("C:\\*.*", 0), names);  // the same names at the next read
}

}  // namespace
}  // namespace host::testing
