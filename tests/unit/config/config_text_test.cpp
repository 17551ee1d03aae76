// Reading and writing the configuration text through the real shell buffer,
// the real search path and the real disk: every line type, the order of the
// registry, the settings and the sound, window slots, the round trip and the
// two endings, and alert 30 with its retry.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/desktop_icons.h"
#include "config/registry.h"
#include "platform/dos_calls.h"
#include "tests/unit/config/config_fixture.h"

namespace {

// A copy of one registry entry with its texts held as strings. It stays valid when a later
// config_read builds the registry anew, so lists from before and after a read can be compared with
// ==, member by member.
struct entry_view {
    std::uint16_t kind, flags;
    std::int16_t icon, doc_icon;
    std::uint16_t drive;
    std::string name, doc_types;
    std::int16_t x, y;
    bool operator==(const entry_view&) const = default;
};

// Follows the next links from the head, so the entry read last comes first. Both name and
// doc_types must point to a text, an empty one at least, because a std::string cannot be made from
// a null pointer.
std::vector<entry_view> registry_snapshot() {
    std::vector<entry_view> out;
    for (const app_entry* e = registry(); e; e = e->next)
        out.push_back({e->kind, e->flags, e->icon, e->doc_icon, e->drive, e->name, e->doc_types, e->x, e->y});
    return out;
}

// Ends each line with CR LF but adds no end-of-file byte. A caller that wants the 0x1A appends it;
// config_read takes the text either way.
std::string text_of(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

// Listed from the head of the registry. Each is compared with an entry's doc_types or, where that
// is empty, with its name, so one table serves both program and document entries.
const char* const built_in_patterns[] = {"*.TXT,*.DOC,*.INF", "*.APP", "*.BAT", "*.COM,*.EXE", "*.*", "*.*"};

class config_text : public config_fixture {
protected:
    // The icon files have to be on the disk before config_read runs, since it returns 0 when it
    // cannot load them, even with a good text.
    void SetUp() override {
        config_fixture::SetUp();
        put_standard_icons();
    }
    // Turns a pixel position back into the grid place given in the line. The division drops any
    // remainder, so a position that is off by less than one step to the right or downwards still
    // gives the same place.
    std::int16_t column_of(const app_entry& e) { return std::int16_t(e.x / grid_step_x()); }
    // Rows count from the top of the work area, so its y comes off first; columns need no such
    // offset. The work area is known only inside the body of run.
    std::int16_t row_of(const app_entry& e) { return std::int16_t((e.y - desk_work_area().y) / grid_step_y()); }
};

// The digits after the letter are hexadecimal pairs. F, G, P and D lines give icon and document
// icon; M and T lines give column, row, icon and document icon, then a drive letter or blank. So
// #M0102011F b is column 1, row 2, icon 1, document icon 0x1F on drive B, and a pair of FF reads
// as -1.
TEST_F(config_text, every_entry_line_type_makes_its_kind_and_flags) {
    put_system_file("KORVANE.INF", text_of({
                                       "#D0303 *.*@ @",
                                       "#F0405 A.COM@*.A@",
                                       "#f0405 B.COM@*.B@",
                                       "#G0605 C.APP@*.C@",
                                       "#P0405 D.BAT@ @",
                                       "#p0415 E.BAT@*.E,*.EE@",
                                       "#M000100FF C Hard disk@ @",
                                       "#M0102011F b Floppy@*.X@",
                                       "#T0506021F   Trash@ @",
                                   }) + "\x1A");
    run("", [&] {
        ASSERT_EQ(config_read(), 1);
        std::vector<entry_view> list = registry_snapshot();
        // Nine lines make nine entries, and the T line brings the six built-in ones with it. The
        // size is asserted before the list is indexed and before six links are followed without a
        // null check.
        ASSERT_EQ(list.size(), 9u + 6u);
        // Six built-in entries stand before the trash, the one of free string 16 first.
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(list[std::size_t(i)].flags & app_flags::built_in) << i;
            const std::string& patterns =
                list[std::size_t(i)].doc_types.empty() ? list[std::size_t(i)].name : list[std::size_t(i)].doc_types;
            EXPECT_EQ(patterns, built_in_patterns[i]) << i;
        }
        // The lower-case letters f and p add flag 0x10 to what F and P give: P has 0x08 and p has
        // 0x18. G lines carry 0x03, and a D line differs from the F line in its kind.
        struct row {
            std::uint16_t kind, flags;
            std::int16_t icon, doc_icon;
            std::uint16_t drive;
            const char *name, *doc_types;
            int column, row;
        } rows[] = {
            // In the reverse order of the lines.
            {3, 0x07, 2, 0x1F, 0, "Trash", "", 5, 6},
            {2, 0x07, 1, 0x1F, 'B', "Floppy", "*.X", 1, 2},  // a lower-case drive letter is made upper case
            {2, 0x07, 0, -1, 'C', "Hard disk", "", 0, 1},
            {0, 0x18, 4, 0x15, 0, "E.BAT", "*.E,*.EE", -1, -1},
            {0, 0x08, 4, 5, 0, "D.BAT", "", -1, -1},
            {0, 0x03, 6, 5, 0, "C.APP", "*.C", -1, -1},
            {0, 0x10, 4, 5, 0, "B.COM", "*.B", -1, -1},
            {0, 0x00, 4, 5, 0, "A.COM", "*.A", -1, -1},
            {1, 0x00, 3, 3, 0, "*.*", "", -1, -1},
        };
        const app_entry* e = registry();
        for (int i = 0; i < 6; ++i) e = e->next;
        for (const row& r : rows) {
            SCOPED_TRACE(r.name);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->kind, r.kind);
            EXPECT_EQ(e->flags, r.flags);
            EXPECT_EQ(e->icon, r.icon);
            EXPECT_EQ(e->doc_icon, r.doc_icon);
            EXPECT_STREQ(e->name, r.name);
            EXPECT_STREQ(e->doc_types, r.doc_types);
            // A column of -1 marks a line type without a grid place; drive and position are then
            // not compared.
            if (r.column >= 0) {
                EXPECT_EQ(e->drive, r.drive);
                EXPECT_EQ(column_of(*e), r.column);
                EXPECT_EQ(row_of(*e), r.row);
            }
            e = e->next;
        }
        EXPECT_EQ(e, nullptr);
    });
}

// Name and view mode both tell which text was read: the file has settings byte 80, which is view
// mode 1, and the buffer has 00. In the second half the text starts with a blank before its '#',
// which is enough to make the read turn to the file.
TEST_F(config_text, a_shell_buffer_beginning_with_a_hash_wins_over_the_file) {
    put_system_file("KORVANE.INF", text_of({"#E8000", "#M000000FF C FROM FILE@ @"}));
    run("", [&] {
        put_shell_buffer(text_of({"#E0001", "#M000000FF C FROM BUFFER@ @"}));
        ASSERT_EQ(config_read(), 1);
        ASSERT_NE(registry(), nullptr);
        EXPECT_STREQ(registry()->name, "FROM BUFFER");
        EXPECT_EQ(saved_settings_record().view_mode, 0);

        // A buffer that does not begin with '#' is not a text: the file is read.
        put_shell_buffer(" #M000000FF C FROM BUFFER@ @");
        ASSERT_EQ(config_read(), 1);
        EXPECT_STREQ(registry()->name, "FROM FILE");
        EXPECT_EQ(saved_settings_record().view_mode, 1);
    });
}

// A text with no entry lines at all is still a good one. The last read fails although an earlier
// one had succeeded, so the icons are loaded again at each read, and at 480 lines KORVLO.ICN does
// not stand in for the missing KORVHI.ICN.
TEST_F(config_text, without_a_text_or_icons_the_read_fails) {
    run("", [&] {
        EXPECT_EQ(config_read(), 0);  // no shell buffer and no KORVANE.INF on the search path
        put_system_file("KORVANE.INF", text_of({"#E0001"}));
        EXPECT_EQ(config_read(), 1);
        std::filesystem::remove(system_folder() / "KORVHI.ICN");
        EXPECT_EQ(config_read(), 0);  // the icons cannot be loaded
    });
}

// The first byte packs the five settings as 0x80, two bits from 0x20 up, 0x10, 0x08 and the low
// three bits: 1A is 0x10 + 0x08 + 2, giving {0, 0, 1, 1, 2}. The second byte is the sound. A text
// without an E line sets the settings to zero, as the row after 9f shows, but leaves the sound
// alone.
TEST_F(config_text, the_e_line_sets_the_sound_at_once_and_without_it_the_sound_is_left) {
    struct row {
        const char* text;
        int sound_before;  // escape 62 value: 0 on, 1 off
        bool sound_after;
        saved_settings settings;
    } rows[] = {
        {"#E0000\r\n", 0, false, {0, 0, 0, 0, 0}},
        {"#E1A01\r\n", 1, true, {0, 0, 1, 1, 2}},
        {"#E9f07\r\n", 1, true, {1, 0, 1, 0, 0}},               // "9f" is 0x90; any sound byte but 00 is on
        {"#W00000000000000 @\r\n", 1, false, {0, 0, 0, 0, 0}},  // no E line: sound untouched
        {"#W00000000000000 @\r\n", 0, true, {0, 0, 0, 0, 0}},
    };
    run("", [&] {
        for (const row& r : rows) {
            SCOPED_TRACE(r.text);
            // Each E row starts from the opposite sound state, so the result must come from the
            // text. The two rows without an E line start from off and from on, and each keeps its
            // own.
            gs_escape(62, 1, std::int16_t(r.sound_before));
            put_shell_buffer(r.text);
            ASSERT_EQ(config_read(), 1);
            EXPECT_EQ(graphics->screen().sound_on(), r.sound_after);
            const saved_settings& s = saved_settings_record();
            EXPECT_EQ(settings_byte(s), settings_byte(r.settings));
        }
    });
}

// Seven hexadecimal pairs: first column, first row, x, y, width, height and origin object. The
// outline is multiplied by the cell, 8 x 16 at 480 lines, while the first column and row stay
// counts. The pairs are signed: FF as first row is -1, and as y it is -16 pixels.
TEST_F(config_text, window_lines_fill_the_slots_in_order_counted_in_character_cells) {
    run("", [&] {
        put_shell_buffer(text_of({
            "#W0102030405060A C:\\LETTERS\\*.*@", "#T0000021F   Trash@ @",
            "#W00FF02FF0A0B07 A:\\*.*@",  // after the trash line: still the next slot
        }));
        ASSERT_EQ(config_read(), 1);
        const window_slot* s = window_slots();
        struct row {
            std::int16_t first_column, first_row, x, y, w, h, origin;
            const char* path;
        } rows[] = {
            {1, 2, 3 * 8, 4 * 16, 5 * 8, 6 * 16, 10, "C:\\LETTERS\\*.*"},
            {0, -1, 2 * 8, -1 * 16, 10 * 8, 11 * 16, 7, "A:\\*.*"},
            {0, 0, 0, 0, 0, 0, 0, ""},
            {0, 0, 0, 0, 0, 0, 0, ""},
        };
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const row& r = rows[i];
            EXPECT_EQ(s[i].first_column, r.first_column);
            EXPECT_EQ(s[i].first_row, r.first_row);
            EXPECT_EQ(s[i].x, r.x);
            EXPECT_EQ(s[i].y, r.y);
            EXPECT_EQ(s[i].w, r.w);
            EXPECT_EQ(s[i].h, r.h);
            EXPECT_EQ(s[i].origin_object, r.origin);
            EXPECT_STREQ(s[i].path, r.path);
        }
        // A text without W lines leaves every slot empty, whatever was there before.
        put_shell_buffer(text_of({"#E0001"}));
        ASSERT_EQ(config_read(), 1);
        for (int i = 0; i < 4; ++i) EXPECT_STREQ(window_slots()[i].path, "") << i;
    });
}

// Reading puts each new entry at the head, so the lines have to be written from the tail of the
// list to its head for the order to survive. The built-in entries are left out of the text and
// come back through the trash line.
TEST_F(config_text, a_written_text_reads_back_into_the_same_state) {
    run("", [&] {
        put_shell_buffer(text_of({
            "#E0001",
            "#D0303 *.*@ @",
            "#M000000FF C Hard disk@ @",
            "#M000101FF A Diskette@ @",
            "#T7F7F02FF   Trash@ @",
            "#G0605 PAINT.APP@*.PIC,*.IMG@",
            "#p0405 RUN.BAT@ @",
        }));
        ASSERT_EQ(config_read(), 1);
        // The state as a session leaves it.
        saved_settings_record() = {1, 2, 1, 0, 3};
        window_slot& slot = window_slots()[1];
        // Position and height are not whole cells on purpose: x 85 / 8 gives 10 (0A), y 57 / 16
        // gives 3 and height 207 / 16 gives 12 (0C). The remainders are dropped; the width of 320
        // is exactly 40 cells (28).
        slot = {3, 4, 8 * 10 + 5, 16 * 3 + 9, 8 * 40, 16 * 12 + 15, 7, "C:\\DOCS\\*.*"};
        gs_escape(62, 1, 1);  // sound off
        std::vector<entry_view> before = registry_snapshot();
        // With argument 0 the text goes to the shell buffer, and the call succeeds although there
        // is no KORVANE.INF on the disk.
        ASSERT_EQ(config_write(0), 1);

        const std::string text = services->shell().shell_buffer_text();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\x1A');  // then the NUL that ends the buffer's text
        EXPECT_EQ(text.find("*.TXT"), std::string::npos) << "built-in entries are not written";
        EXPECT_NE(text.find("#D0303 *.*@ @\r\n"), std::string::npos);
        EXPECT_NE(text.find("#W03040A03280C07 C:\\DOCS\\*.*@\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("#W00000000000000 @\r\n"), std::string::npos) << "empty slots are written too";
        EXPECT_EQ(text.substr(0, 8), "#ED300\r\n");  // 0x80 | 2 << 5 | 0x10 | 3; sound off

        // Sound and settings are set to other values first, so that what is found after the read
        // can only have come from the text.
        gs_escape(62, 1, 0);
        saved_settings_record() = {};
        ASSERT_EQ(config_read(), 1);  // from the shell buffer
        EXPECT_EQ(settings_byte(saved_settings_record()), 0xD3);
        EXPECT_FALSE(graphics->screen().sound_on());
        const window_slot& back = window_slots()[1];
        EXPECT_EQ(back.x, 8 * 10);  // outlines to whole cells
        EXPECT_EQ(back.y, 16 * 3);
        EXPECT_EQ(back.w, 8 * 40);
        EXPECT_EQ(back.h, 16 * 12);
        EXPECT_EQ(back.first_column, 3);
        EXPECT_EQ(back.first_row, 4);
        EXPECT_EQ(back.origin_object, 7);
        EXPECT_STREQ(back.path, "C:\\DOCS\\*.*");
        std::vector<entry_view> after = registry_snapshot();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(after[i].name);
            EXPECT_TRUE(after[i] == before[i]);
        }
    });
}

// The file must already be on the search path, as it is here, for the save to have a place to go.
// File and shell buffer get the same bytes up to and including the 0x1A; the NUL that ends the
// text in memory is not written to the file.
TEST_F(config_text, the_file_ends_with_the_end_of_file_byte_and_no_nul) {
    put_system_file("KORVANE.INF", text_of({"#E0001", "#M000000FF C Hard disk@ @", "#T7F7F02FF   Trash@ @"}));
    run("", [&] {
        ASSERT_EQ(config_read(), 1);
        ASSERT_EQ(config_write(1), 1);
        const std::string file = system_file("KORVANE.INF");
        const std::string buffer = services->shell().shell_buffer_text();
        EXPECT_EQ(file, buffer);
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.back(), '\x1A');
        EXPECT_EQ(file.find('\0'), std::string::npos);
        EXPECT_NE(file.find("#M000000FF C Hard disk@ @\r\n"), std::string::npos);
    });
}

TEST_F(config_text, an_unwritable_file_asks_again_until_it_can_be_made_or_the_user_gives_up) {
    put_system_file("KORVANE.INF", text_of({"#E0001", "#T7F7F02FF   Trash@ @"}));
    // A hook runs when the presenter asks for its line, that is, while the alert is waiting. The
    // first Enter meets a file that is still missing and the alert comes again; the second hook
    // creates the file just before Enter is taken, so the third try succeeds, all within one
    // config_write call.
    hooked_script lines({
        {"key Enter", nullptr},  // retry: the file is still missing
        {"key Enter", [&](std::string&) { put_system_file("KORVANE.INF", std::string("old")); }},  // there now
    });
    // The stream only borrows the script's buffer, so the script is a local that outlives run.
    run(std::make_unique<std::istream>(&lines), [&] {
        ASSERT_EQ(config_read(), 1);
        // Gone from the search path: it can be neither found nor made.
        std::filesystem::rename(system_folder() / "KORVANE.INF", root / "AWAY.INF");
        EXPECT_EQ(config_write(1), 1);
        EXPECT_EQ(lines.taken(), 2);
        EXPECT_EQ(system_file("KORVANE.INF"), services->shell().shell_buffer_text());
    });
}

TEST_F(config_text, giving_up_on_the_file_keeps_the_shell_buffer) {
    put_system_file("KORVANE.INF", text_of({"#E0001", "#T7F7F02FF   Trash@ @"}));
    // The second line is left empty because the place of the button can be worked out only once
    // the services are running with their resources loaded. The hook fills in the click at that
    // moment.
    hooked_script lines({
        {"key Enter", nullptr},  // retry
        {"",
         [&](std::string& text) {
             const auto [x, y] = alert_button_centre(30, 2);
             text = "click " + std::to_string(x) + " " + std::to_string(y);  // cancel
         }},
    });
    run(std::make_unique<std::istream>(&lines), [&] {
        ASSERT_EQ(config_read(), 1);
        std::filesystem::remove(system_folder() / "KORVANE.INF");
        saved_settings_record().view_mode = 1;
        EXPECT_EQ(config_write(1), 0);
        EXPECT_EQ(lines.taken(), 2);
        // A result of 0 for the file does not undo the hand-over: the shell buffer already has the
        // new text, with view mode 1 in its E line. This differs from a text that is too large,
        // where the buffer keeps its old contents.
        EXPECT_EQ(services->shell().shell_buffer_text().substr(0, 6), "#E8001");
        EXPECT_FALSE(std::filesystem::exists(system_folder() / "KORVANE.INF"));
    });
}

// Save desktop writes the text beside the file and then puts it in its
// place: the file keeps its host name, and one that cannot be written whole
// (a full disk) or replaced (read-only) stays as it was, alert 30 asking
// again; nothing is left beside it.
TEST_F(config_text, the_file_is_replaced_whole_or_not_at_all) {
    const std::string first = text_of({"#E0001", "#T7F7F02FF   Trash@ @"}) + "\x1A";
    put_system_file("korvane.inf", first);
    // Clicks the second button of alert 30, which gives up; each failing save below uses up one
    // such line, so taken() also counts the alerts shown.
    const auto cancel = [&](std::string& text) {
        const auto [x, y] = alert_button_centre(30, 2);
        text = "click " + std::to_string(x) + " " + std::to_string(y);
    };
    hooked_script lines({{"", cancel}, {"", cancel}});
    // Names are compared exactly, upper and lower case included, so both a renamed configuration
    // file and a temporary file left beside it would change the set.
    const auto names_in_system_folder = [&] {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(system_folder()))
            names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> files = {"KORVHI.ICN", "KORVLO.ICN", "korvane.inf"};
    std::string saved;
    run(std::make_unique<std::istream>(&lines), [&] {
        ASSERT_EQ(config_read(), 1);
        saved_settings_record().view_mode = 1;
        EXPECT_EQ(config_write(1), 1);
        saved = system_file("korvane.inf");
        EXPECT_EQ(saved.substr(0, 6), "#E8001");
        EXPECT_EQ(names_in_system_folder(), files) << "the file keeps its host name";

        // A diskette with no cluster free.
        ASSERT_TRUE(dos->map_drive({'C', root, true, "", 368640}));
        std::uint32_t total = 0, free = 0;
        dos_disk_space(3, &total, &free);
        ASSERT_GT(free, 0u);
        // A file of exactly the free size takes up the rest of the drive. Free space is asserted
        // before and after, so the save that follows fails for want of room and not for some other
        // reason.
        write_file("FILLER.DAT", free);
        dos_disk_space(3, &total, &free);
        ASSERT_EQ(free, 0u);
        // The view mode is changed back so that the text to be saved differs from the one in the
        // file; otherwise a file left alone would look the same as one written again.
        saved_settings_record().view_mode = 0;
        EXPECT_EQ(config_write(1), 0);
        EXPECT_EQ(lines.taken(), 1);
        EXPECT_EQ(system_file("korvane.inf"), saved);
        EXPECT_EQ(names_in_system_folder(), files);

        // With the space free again, the read-only file is the one obstacle left. On POSIX hosts a
        // plain rename over it would succeed, since that asks for write permission on the folder,
        // so the refusal has to rest on the file's own permission.
        std::filesystem::remove(root / "FILLER.DAT");
        std::filesystem::permissions(system_folder() / "korvane.inf", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
        EXPECT_EQ(config_write(1), 0);
        EXPECT_EQ(lines.taken(), 2);
        EXPECT_EQ(system_file("korvane.inf"), saved);
        EXPECT_EQ(names_in_system_folder(), files);
    });
    // One alert for the full disk and one for the read-only file; the first save raised none.
    EXPECT_EQ(alerts.size(), 2u);
}

}  // namespace
