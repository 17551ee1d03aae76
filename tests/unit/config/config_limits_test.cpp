// The limits the configuration text runs into: texts longer than the
// buffer, more entries than the pool, more than four W lines, long paths,
// fields without their '@', lines cut by the end of the text and a registry
// whose text no longer fits. Each ends in a defined result, nothing is
// written outside a buffer and the rest of the text is still read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/registry.h"
#include "platform/dos_calls.h"
#include "platform/text.h"
#include "tests/unit/config/config_fixture.h"

namespace {

std::vector<std::string> names_in_registry() {
    std::vector<std::string> out;
    for (const app_entry* e = registry(); e; e = e->next) out.push_back(e->name);
    return out;
}

std::string numbered_line(int i) {
    char line[32];
    std::snprintf(line, sizeof line, "#F0405 N%02d@ @\r\n", i);
    return line;
}

class config_limits : public config_fixture {
protected:
    void SetUp() override {
        config_fixture::SetUp();
        put_standard_icons();
    }
};

TEST_F(config_limits, a_file_longer_than_the_buffer_is_read_as_far_as_it_fits) {
    // 13-byte lines: line 157 (0-based) starts at byte 2041 and is cut at 2048.
    std::string text;
    for (int i = 0; i < 160; ++i) text += numbered_line(i % 100);
    text.replace(157 * 13, 13, "#M000000FF C CUT@\r\n");  // 19 bytes over 2041..2059
    text += "#E8001\r\n";
    put_system_file("KORVANE.INF", text);
    run("", [&] {
        ASSERT_EQ(config_read(), 1);
        EXPECT_EQ(config_data().config_buffer[config_buffer_size], 0);
        EXPECT_EQ(saved_settings_record().view_mode, 0) << "the E line lies past the buffer";
        const std::vector<std::string> names = names_in_registry();
        ASSERT_EQ(names.size(), 64u);  // the pool runs out first: 64 of the 157 whole lines
        EXPECT_EQ(names.front(), "N63");
        EXPECT_EQ(names.back(), "N00");
    });
}

TEST_F(config_limits, a_line_cut_by_the_end_of_the_text_reads_its_missing_fields_as_empty) {
    struct row {
        const char* text;
        const char* name;
        std::int16_t icon;
    } rows[] = {
        {"#M0000", "", 0},  // the grid place only
        {"#F04", "", 4},   {"#F0405 ABC", "ABC", 4}, {"#F0405 ABC@*.X", "ABC", 4}, {"#F", "", 0},
    };
    run("", [&] {
        for (const row& r : rows) {
            SCOPED_TRACE(r.text);
            // The text is cut where it ends: whatever lies in the buffer behind its NUL is never read.
            fill_bytes(config_buffer_size, 'F', config_data().config_buffer);
            put_shell_buffer(r.text);
            ASSERT_EQ(config_read(), 1);
            ASSERT_NE(registry(), nullptr);
            EXPECT_EQ(registry()->next, nullptr);
            EXPECT_STREQ(registry()->name, r.name);
            EXPECT_EQ(registry()->icon, r.icon);
        }
    });
}

TEST_F(config_limits, more_lines_than_entries_skip_the_rest_and_read_the_other_lines) {
    std::string text = "#T7F7F02FF   Trash@ @\r\n";  // 7 entries with the built-in ones
    for (int i = 0; i < 60; ++i) text += numbered_line(i);
    text += "#T7F7F02FF   Trash@ @\r\n";  // no entry left for it or its built-ins
    text += "#E8001\r\n#W00000000000000 C:\\*.*@\r\n";
    run("", [&] {
        put_shell_buffer(text);
        ASSERT_EQ(config_read(), 1);
        const std::vector<std::string> names = names_in_registry();
        ASSERT_EQ(names.size(), 64u);
        EXPECT_EQ(names.front(), "N56");
        EXPECT_EQ(names.back(), "Trash");
        EXPECT_EQ(saved_settings_record().view_mode, 1);
        EXPECT_STREQ(window_slots()[0].path, "C:\\*.*");
        EXPECT_EQ(app_entry_new(1), nullptr);
    });
}

TEST_F(config_limits, window_lines_beyond_four_and_paths_beyond_67_characters) {
    const std::string path67 = "C:\\" + std::string(60, 'A') + "\\*.*";  // 67 characters
    ASSERT_EQ(path67.size(), 67u);
    const std::string path68 = "C:\\" + std::string(61, 'B') + "\\*.*";
    run("", [&] {
        put_shell_buffer("#W00000000000000 " + path68 + "@\r\n" +  // too long: an empty slot
                         "#W00000000000000 " + path67 + "@\r\n" +
                         "#W01000000000000 C:\\NO_END\r\n" +  // no '@': ends at the line end
                         "#W02000000000000 C:\\FOUR@\r\n" + "#W03000000000000 C:\\FIVE@\r\n" +  // a fifth: skipped
                         "#M000000FF C After@ @\r\n");
        ASSERT_EQ(config_read(), 1);
        const window_slot* s = window_slots();
        EXPECT_STREQ(s[0].path, "");
        EXPECT_EQ(std::string(s[1].path), path67);
        EXPECT_STREQ(s[2].path, "C:\\NO_END");
        EXPECT_EQ(s[2].first_column, 1);
        EXPECT_STREQ(s[3].path, "C:\\FOUR");
        ASSERT_NE(registry(), nullptr);
        EXPECT_STREQ(registry()->name, "After");
    });
}

TEST_F(config_limits, a_field_without_its_at_sign_ends_at_the_line_end) {
    run("", [&] {
        put_shell_buffer("#M000000FF C No end\r\n#F0405 PROG.EXE@*.DAT\r\n#E8001\r\n#D0303 *.*@ @\r\n");
        ASSERT_EQ(config_read(), 1);
        const app_entry* e = registry();
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, "*.*");
        e = e->next;
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, "PROG.EXE");
        EXPECT_STREQ(e->doc_types, "*.DAT");
        e = e->next;
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, "No end");
        EXPECT_STREQ(e->doc_types, "");
        EXPECT_EQ(e->next, nullptr);
        EXPECT_EQ(saved_settings_record().view_mode, 1);
    });
}

// A text with no room for every line is never handed over in part: alert
// 24 says so, and the file and the shell buffer keep the whole text they had.
TEST_F(config_limits, a_registry_too_large_for_the_text_is_not_written_in_part) {
    const std::string before = "#E0001\r\n#D0303 *.*@ @\r\n\x1A";
    put_system_file("KORVANE.INF", before);
    run("key Enter\nkey Enter\n", [&] {
        put_shell_buffer(before);
        ASSERT_EQ(config_read(), 1);
        const std::string types = std::string(90, 'T') + "@";
        for (int i = 0; i < 30; ++i) {
            app_entry* e = app_entry_new(0);
            ASSERT_NE(e, nullptr);
            *e = {e->next, 0, 0, -1, nullptr, nullptr, 4, 5, 0, 0, 0};
            char name[16];
            std::snprintf(name, sizeof name, "P%02d.EXE@", i);
            read_text_field(name, &e->name);
            read_text_field(types.c_str(), &e->doc_types);
        }
        const std::string pool_start(config_data().text_pool, 3);
        EXPECT_EQ(config_write(1), 0);  // Save desktop
        EXPECT_EQ(config_write(0), 0);  // a shutdown: without windows it does not fit either
        EXPECT_EQ(std::string(config_data().text_pool, 3), pool_start) << "nothing past the buffer";
        EXPECT_EQ(services->shell().shell_buffer_text(), before);
    });
    EXPECT_EQ(system_file("KORVANE.INF"), before);
    ASSERT_EQ(alerts.size(), 2u);
    for (const std::string& a : alerts) EXPECT_NE(a.find("no room left"), std::string::npos) << a;
}

// At a shutdown the next start still gets every registry line: the last
// windows, whose paths fill the text, give way and are not reopened.
TEST_F(config_limits, at_a_shutdown_the_windows_give_way_to_the_registry_lines) {
    run("key Enter\n", [&] {
        // 1728 bytes of registry lines leave room for the E line and three of
        // the four window lines of 87 bytes, the fourth written empty.
        std::string text = "#E0001\r\n";
        for (int i = 0; i < 18; ++i) {
            char line[128];
            std::snprintf(line, sizeof line, "#F0405 P%02d.EXE@ %s@\r\n", i, std::string(77, 'T').c_str());
            text += line;
        }
        put_shell_buffer(text + "\x1A");
        ASSERT_EQ(config_read(), 1);
        const std::vector<std::string> registry_before = names_in_registry();
        std::string long_path = "C:\\";  // 67 characters
        for (char c = 'A'; c < 'G'; ++c) long_path += std::string(8, c) + "\\";
        long_path += "GGGGGG\\*.*";
        ASSERT_EQ(long_path.size(), std::size_t(slot_path_size - 1));
        for (int i = 0; i < window_slot_count; ++i) {
            window_slot& slot = window_slots()[i];
            slot = {0, 0, 80, 32, 160, 64, std::int16_t(6 + i), {}};
            copy_text(long_path.c_str(), slot.path);
            slot.path[3] = char('0' + i);  // each window on a folder of its own
        }
        EXPECT_EQ(config_text_fits(), 0);
        EXPECT_EQ(config_write(0), 0);

        for (int i = 0; i < window_slot_count; ++i) window_slots()[i].path[0] = 0;
        ASSERT_EQ(config_read(), 1);  // the next start
        EXPECT_EQ(names_in_registry(), registry_before) << "every registry line";
        EXPECT_EQ(window_slots()[0].path[3], '0') << "the first window is kept";
        EXPECT_STREQ(window_slots()[window_slot_count - 1].path, "") << "the last one gave way";
    });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("no room left"), std::string::npos) << alerts[0];
}

TEST_F(config_limits, texts_holding_an_at_sign_are_not_written_to_be_misread) {
    run("key Enter\n", [&] {
        put_shell_buffer("#E0001\r\n#D0303 *.*@ @\r\n");
        ASSERT_EQ(config_read(), 1);
        // A window path holding '@' is written empty: the window is not
        // reopened on another folder.
        window_slot& slot = window_slots()[0];
        slot = {0, 0, 80, 32, 160, 64, 6, "C:\\A@B\\*.*"};
        EXPECT_EQ(config_write(0), 1);
        std::string text = services->shell().shell_buffer_text();
        EXPECT_EQ(text.find("A@B"), std::string::npos);
        ASSERT_EQ(config_read(), 1);
        EXPECT_STREQ(window_slots()[0].path, "");
        const std::string whole = services->shell().shell_buffer_text();
        // A program whose DOS name holds '@' has a line the text cannot hold:
        // nothing is handed over, and alert 24 says so.
        app_entry* e = app_entry_new(1);
        ASSERT_NE(e, nullptr);
        *e = {e->next, 0, 0, -1, nullptr, nullptr, 4, 5, 0, 0, 0};
        char name[] = "X@Y.EXE";
        e->name = name;
        read_text_field("*.Q@", &e->doc_types);
        EXPECT_EQ(config_write(0), 0);
        EXPECT_EQ(services->shell().shell_buffer_text(), whole);
    });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("no room left"), std::string::npos) << alerts[0];
}

}  // namespace
