// The name-conflict dialog of a file: copied onto itself, onto a file that
// exists, renamed onto another that exists too, and skipped. A file that
// replaces another is written in full before the old one goes.
#include "tests/unit/fileops/fileops_fixture.h"

namespace {

using conflicts = fileops_fixture;
namespace fs = std::filesystem;

TEST_F(conflicts, a_file_copied_onto_itself_is_skipped_unless_given_another_name) {
    write_text("P/F.TXT", "original");
    run("", [&] {
        // Confirmed without a name, or with its own: skipped.
        user(dump_line("asked.json") + "key Enter\n" + "type F.TXT\nkey Enter\n" + "type G.TXT\nkey Enter\n");
        for (int i = 0; i < 3; ++i) EXPECT_EQ(copy_into(items_of("P", {"F.TXT"}), "C:\\P\\*.*"), 1);
    });
    EXPECT_EQ(dialog_of("asked.json", {2, 3}), "dialog 11|F       TXT|");
    EXPECT_EQ(contents("P/F.TXT"), "original");
    EXPECT_EQ(contents("P/G.TXT"), "original");
    EXPECT_EQ(names_in(host("P")), (std::set<std::string>{"F.TXT", "G.TXT"}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(conflicts, an_existing_file_is_replaced_renamed_onto_another_or_skipped) {
    write_text("S/F.TXT", "new");
    write_text("D/F.TXT", "old");
    write_text("D/E.TXT", "other");
    run("", [&] {
        // Skip keeps the old file.
        user(dump_line("asked.json") + click_on(fileops_resources::conflict_tree, fileops_resources::cancel));
        EXPECT_EQ(copy_into(items_of("S"), "C:\\D\\*.*"), 1);
        EXPECT_EQ(contents("D/F.TXT"), "old");
        // Another name that exists asks again, showing it; confirming it
        // once more replaces that file.
        user("key Escape\ntype E.TXT\nkey Enter\n" + dump_line("again.json") + "key Enter\n");
        EXPECT_EQ(copy_into(items_of("S"), "C:\\D\\*.*"), 1);
        EXPECT_EQ(contents("D/E.TXT"), "new");
        EXPECT_EQ(contents("D/F.TXT"), "old");
        // A free name makes a copy beside it; one a DOS disk cannot hold
        // (its first letter deleted, "       TXT") is kept to be mended
        // after alert 36.
        user("key Home\nkey Delete\nkey Enter\nkey Enter\nkey Escape\ntype N.TXT\nkey Enter\n");
        EXPECT_EQ(copy_into(items_of("S"), "C:\\D\\*.*"), 1);
        EXPECT_EQ(contents("D/N.TXT"), "new");
        // Confirmed unchanged: replaced.
        user("key Enter\n");
        EXPECT_EQ(copy_into(items_of("S"), "C:\\D\\*.*"), 1);
        EXPECT_EQ(contents("D/F.TXT"), "new");
    });
    EXPECT_EQ(dialog_of("asked.json", {2, 3}), "dialog 11|F       TXT|F       TXT");
    EXPECT_EQ(dialog_of("again.json", {2, 3}), "dialog 11|F       TXT|E       TXT");
    EXPECT_EQ(names_in(host("D")), (std::set<std::string>{"E.TXT", "F.TXT", "N.TXT"})) << "no temporary file is left";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("cannot hold"), std::string::npos) << alerts[0];
}

// The file replaced keeps the name it has on the host, whatever host name
// the source has: only its contents change.
TEST_F(conflicts, a_replaced_file_keeps_its_host_name) {
    struct row {
        const char* what;
        const char* source;  // host names, in S<n> and in D<n>
        const char* destination;
    } rows[] = {
        {"a long name onto the same long name", "my letter.txt", "my letter.txt"},
        {"an alias spelled out onto the long name it stands for", "MYLETT~1.TXT", "my letter.txt"},
        {"a valid name in upper case onto one in lower case", "F.TXT", "f.txt"},
    };
    const auto in = [](const char* folder, std::size_t n, const std::string& name) {
        return folder + std::to_string(n) + "/" + name;
    };
    for (std::size_t n = 0; n < std::size(rows); ++n) {
        write_text(in("S", n, rows[n].source), "new");
        write_text(in("D", n, rows[n].destination), "old");
        write_text(in("D", n, "OTHER.TXT"), "other");
    }
    run("", [&] {
        for (std::size_t n = 0; n < std::size(rows); ++n) {
            // Enter keeps the name: the file there is replaced.
            user("key Enter\n");
            const std::string source = "S" + std::to_string(n), destination = "C:\\D" + std::to_string(n) + "\\*.*";
            EXPECT_EQ(copy_into(items_of(source.c_str()), destination.c_str()), 1) << rows[n].what;
        }
    });
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    for (std::size_t n = 0; n < std::size(rows); ++n) {
        SCOPED_TRACE(rows[n].what);
        EXPECT_EQ(names_in(host("D" + std::to_string(n))), (std::set<std::string>{rows[n].destination, "OTHER.TXT"}))
            << "no file under the DOS name and no temporary file";
        EXPECT_EQ(contents(in("D", n, rows[n].destination)), "new");
    }
}

TEST_F(conflicts, a_read_only_file_is_not_replaced_and_the_copy_stops) {
    write_text("S/A.TXT", "new a");
    write_text("S/B.TXT", "new b");
    write_text("D/A.TXT", "old a");
    fs::permissions(host("D/A.TXT"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    run("key Enter\nkey Enter\n", [&] { EXPECT_EQ(copy_into(items_of("S"), "C:\\D\\*.*"), 1); });
    EXPECT_EQ(alerts, std::vector<std::string>{"error 5"});
    EXPECT_EQ(contents("D/A.TXT"), "old a");
    EXPECT_FALSE(exists("D/B.TXT"));
    EXPECT_EQ(names_in(host("D")), std::set<std::string>{"A.TXT"}) << "the new bytes written aside are removed";
}

}  // namespace

namespace {

TEST_F(conflicts, the_same_host_file_under_another_name_counts_as_a_copy_onto_itself) {
    write_text("S/F.TXT", "the only copy");
    write_text("S/G.TXT", "g");
    fs::create_directories(host("LINKED"));
    fs::create_hard_link(host("S/F.TXT"), host("LINKED/F.TXT"));
    fs::create_directories(host("SYMBOLIC"));
    fs::create_symlink("../S/F.TXT", host("SYMBOLIC/F.TXT"));
    run("", [&] {
        // D: is the folder S of C: again.
        ASSERT_TRUE(dos->map_drive({'D', host("S"), false, ""}));
        user(dump_line("linked.json") + "key Enter\n" + dump_line("symbolic.json") + "key Enter\n" +
             dump_line("drive.json") + "key Enter\n");
        EXPECT_EQ(copy_into(items_of("S", {"F.TXT"}), "C:\\LINKED\\*.*"), 1);
        EXPECT_EQ(copy_into(items_of("S", {"F.TXT"}), "C:\\SYMBOLIC\\*.*"), 1);
        EXPECT_EQ(copy_into(items_of("S", {"F.TXT"}), "D:\\*.*"), 1);
    });
    for (const char* dump : {"linked.json", "symbolic.json", "drive.json"})
        EXPECT_EQ(dialog_of(dump, {2, 3}), "dialog 11|F       TXT|") << dump << ": asked as a copy onto itself";
    EXPECT_EQ(contents("S/F.TXT"), "the only copy");
    EXPECT_TRUE(fs::is_symlink(host("SYMBOLIC/F.TXT")));
    EXPECT_EQ(fs::hard_link_count(host("S/F.TXT")), 2u);
    EXPECT_TRUE(alerts.empty());
}

}  // namespace
