// The machine's own programs on a real disk system: the formatter answered
// from the keyboard queue, and the output program spooling or printing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/unit/launch/host_files.h"

#include "host/boot/builtin_programs.h"

namespace {

namespace fs = std::filesystem;

using launch_testing::read_file;
using launch_testing::write_file;

// Runs the formatter and the output program through the machine, with C: and A: mapped on
// temporary host folders, and judges them by exit code, console text, volume label and what is
// left in those folders. The disk system has to be installed before a program runs, which SetUp
// sees to. The formatter takes its answers from the keyboard queue, so a test queues them before
// run, or supplies them from a key-wait callback once the queue is empty. The output program takes
// its file list from the tail and its destination from output_options.
class builtin_programs : public ::testing::Test {
protected:
    fs::path base, c, a;
    host::machine m;
    host::machine_scope scope{m};
    std::unique_ptr<host::disk_system> dos;

    // The test's name and the process id in the folder name keep tests that run at the same time
    // apart; remove_all clears what an earlier process with the same id may have left.
    void SetUp() override {
        base = fs::temp_directory_path() /
               ("korvane-builtin-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        fs::remove_all(base);
        c = base / "c";
        a = base / "a";
        fs::create_directories(c);
        fs::create_directories(a);
        dos = std::make_unique<host::disk_system>(
            m, std::vector<host::drive_setting>{{'C', c, false, "", 0}, {'A', a, true, "OLD", 368640}});
        dos->set_console_echo(false);
        dos->install();
    }
    void TearDown() override {
        dos.reset();
        // This form of permissions follows links and throws when it fails, so a test that makes a
        // link to nothing must remove it before it ends.
        for (auto& e : fs::recursive_directory_iterator(base))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(base);
    }

    // Each character becomes one key word with the character in its low byte: Y goes in as 0x1E59.
    // The high byte is the same for everything but Enter. The cast to uint8_t keeps a negative
    // char from spreading its sign into that high byte.
    void keys(const std::string& typed) {
        for (char ch : typed) dos->push_key(std::uint16_t(ch == '\r' ? 0x1C0D : 0x1E00 | std::uint8_t(ch)));
    }
    std::uint8_t run(const host::program_entry& program, const std::string& tail) {
        host::program_run ran = m.run_program(program, tail);
        EXPECT_TRUE(ran.started);
        return ran.exit_code;
    }
    // A file two folders down and a read-only one make the formatter show that it goes into
    // subfolders and is not stopped by a file's permissions.
    void fill_diskette() {
        write_file(a / "LETTER.TXT", "dear");
        write_file(a / "DOCS" / "DEEP" / "NOTE.TXT", "deep");
        write_file(a / "KEEP.TXT", "read-only");
        ::chmod((a / "KEEP.TXT").c_str(), 0444);
    }
};

TEST_F(builtin_programs, the_formatter_empties_the_diskette_and_sets_its_label) {
    fill_diskette();
    write_file(c / "SAFE.TXT", "on another drive");
    // Enter starts the format, Y asks for a label, the text up to the next Enter is that label,
    // and N declines another diskette. The label comes back in upper case.
    keys("\rYwork disk\rN");
    EXPECT_EQ(run(host::formatter_program(*dos), " A:"), 0);
    EXPECT_TRUE(fs::is_empty(a));
    EXPECT_EQ(dos->label('A'), "WORK DISK");
    EXPECT_EQ(read_file(c / "SAFE.TXT"), "on another drive");
    EXPECT_NE(dos->console_text().find("Format complete."), std::string::npos);
}

TEST_F(builtin_programs, the_shells_unattended_answers_format_once_without_a_label) {
    fill_diskette();
    keys("\rN\r");  // what the shell's key script gives: Enter, N, Enter
    EXPECT_EQ(run(host::formatter_program(*dos), " A:"), 0);
    EXPECT_TRUE(fs::is_empty(a));
    // Declining a label leaves none at all, not the OLD that SetUp gave the drive.
    EXPECT_EQ(dos->label('A'), "");
}

TEST_F(builtin_programs, the_formatter_removes_links_on_the_diskette_never_what_they_lead_to) {
    fill_diskette();
    write_file(base / "outside" / "PRECIOUS.TXT", "keep me");
    write_file(c / "SAFE.TXT", "on another drive");
    // One link leads to a folder and one to a file, so both ways of reaching past the diskette are
    // tried: walking into OUT and changing the target of SAFE.TXT.
    fs::create_directory_symlink(base / "outside", a / "OUT");
    fs::create_symlink(c / "SAFE.TXT", a / "SAFE.TXT");
    keys("\rN\r");
    EXPECT_EQ(run(host::formatter_program(*dos), " A:"), 0);
    EXPECT_TRUE(fs::is_empty(a));
    EXPECT_EQ(read_file(base / "outside" / "PRECIOUS.TXT"), "keep me");
    EXPECT_EQ(read_file(c / "SAFE.TXT"), "on another drive");
}

TEST_F(builtin_programs, format_another_goes_round_again) {
    fill_diskette();
    keys("\rNY");
    // The second diskette is "inserted" when the prompt asks for it.
    int waits = 0;
    // The queue runs dry after Y. The first call finds waits at 0, puts in the new diskette's file
    // and answers and returns true; a later call returns false, so no more keys come.
    dos->set_key_wait([&] {
        if (waits++) return false;
        write_file(a / "SECOND.TXT", "2");
        keys("\rYSECOND\rN");
        return true;
    });
    EXPECT_EQ(run(host::formatter_program(*dos), "A:"), 0);
    EXPECT_TRUE(fs::is_empty(a));
    EXPECT_EQ(dos->label('A'), "SECOND");
}

TEST_F(builtin_programs, the_formatter_refuses_what_is_not_a_diskette) {
    write_file(c / "PRECIOUS.TXT", "keep");
    struct row {
        const char* tail;
        const char* says;
    } rows[] = {
        {" C:", "is not a diskette drive"},
        {" H:", "There is no drive H:"},
        {"", "Give the drive to format"},
        {" ZZ", "Give the drive to format"},
    };
    for (auto& r : rows) {
        // These keys would carry a format through, so a refusal cannot come from missing answers.
        keys("\rN\r");
        EXPECT_EQ(run(host::formatter_program(*dos), r.tail), 1) << r.tail;
        EXPECT_NE(dos->console_text().find(r.says), std::string::npos) << r.tail;
    }
    EXPECT_EQ(read_file(c / "PRECIOUS.TXT"), "keep");
}

TEST_F(builtin_programs, no_answer_formats_nothing) {
    fill_diskette();
    EXPECT_EQ(run(host::formatter_program(*dos), " A:"), 1);  // no keys at all
    EXPECT_EQ(read_file(a / "LETTER.TXT"), "dear");
    // The old label and the file both survive: nothing on the diskette is touched before the first
    // answer.
    EXPECT_EQ(dos->label('A'), "OLD");
}

TEST_F(builtin_programs, output_spools_text_files_and_skips_others) {
    write_file(c / "DOCS" / "A.TXT", "first\r\n");
    write_file(c / "DOCS" / "B.TXT", "second\r\n");
    // The length is given because the zero byte would otherwise end the string after one
    // character.
    write_file(c / "DOCS" / "PIC.BIN", std::string("\x01\x00\x02", 3));
    host::output_options options;
    options.spool_only = true;
    options.spool_folder = base / "spool";
    // Only the first name carries a path; B.TXT is looked for in the same folder, C:\DOCS.
    EXPECT_EQ(run(host::output_program(options), "C:\\DOCS\\A.TXT,B.TXT"), 0);
    EXPECT_EQ(read_file(base / "spool" / "A.TXT"), "first\r\n");
    EXPECT_EQ(read_file(base / "spool" / "B.TXT"), "second\r\n");
    // Again: nothing earlier is replaced.
    EXPECT_EQ(run(host::output_program(options), "C:\\DOCS\\A.TXT,PIC.BIN,NONE.TXT"), 1);
    // One good file among three is still spooled, though the two bad ones make the exit code 1.
    EXPECT_EQ(read_file(base / "spool" / "A.TXT"), "first\r\n");
    EXPECT_EQ(read_file(base / "spool" / "A-2.TXT"), "first\r\n");
    EXPECT_FALSE(fs::exists(base / "spool" / "PIC.BIN"));
    EXPECT_NE(dos->console_text().find("PIC.BIN is not a text file"), std::string::npos);
    EXPECT_NE(dos->console_text().find("NONE.TXT cannot be read"), std::string::npos);
    EXPECT_EQ(run(host::output_program(options), ""), 1);
}

TEST_F(builtin_programs, output_spools_under_the_last_part_of_the_name_and_never_through_a_link) {
    write_file(c / "DOCS" / "A.TXT", "first");
    write_file(c / "DOCS" / "SUB" / "C.TXT", "third");
    fs::create_directories(base / "spool");
    // A plain exists test follows the link and reports nothing there, and opening A.TXT for
    // writing would then create elsewhere.txt. The link itself has to count as a taken name, which
    // gives A-2.TXT.
    fs::create_symlink(base / "elsewhere.txt", base / "spool" / "A.TXT");  // to nothing yet
    host::output_options options;
    options.spool_only = true;
    options.spool_folder = base / "spool";
    EXPECT_EQ(run(host::output_program(options), "C:\\DOCS\\A.TXT,SUB\\C.TXT"), 0);
    EXPECT_FALSE(fs::exists(base / "elsewhere.txt"));
    EXPECT_EQ(read_file(base / "spool" / "A-2.TXT"), "first");
    EXPECT_EQ(read_file(base / "spool" / "C.TXT"), "third");
    fs::remove(base / "spool" / "A.TXT");  // the clean-up follows links
}

TEST_F(builtin_programs, output_feeds_the_print_command) {
    write_file(c / "DOCS" / "A.TXT", "to the printer");
    host::output_options options;
    fs::path printed = base / "printed.txt";
    // The shell takes the first argument after the script as $0, so the path needs no quoting
    // inside the script; the text arrives on standard input.
    options.print_command = {"/bin/sh", "-c", "cat >> \"$0\"", printed.string()};
    options.spool_folder = base / "spool";
    EXPECT_EQ(run(host::output_program(options), " C:\\DOCS\\A.TXT"), 0);
    EXPECT_EQ(read_file(printed), "to the printer");
    EXPECT_FALSE(fs::exists(base / "spool"));
    // A print command that fails leaves the file in the spool folder.
    options.print_command = {"/bin/false"};
    // The exit code stays 0, since the text was kept even though printing failed.
    EXPECT_EQ(run(host::output_program(options), " C:\\DOCS\\A.TXT"), 0);
    EXPECT_EQ(read_file(base / "spool" / "A.TXT"), "to the printer");
}

// A print command that ends before it has read everything (here at once,
// with far more than a pipe holds still to come), or that cannot be
// started, is a failed print: the text is spooled and this process lives on.
TEST_F(builtin_programs, output_spools_what_the_print_command_did_not_take) {
    const std::string big(200000, 'x');
    write_file(c / "DOCS" / "BIG.TXT", big);
    // The cases share one spool folder, so each finds the earlier names taken and gets the next
    // number.
    struct case_ {
        std::vector<std::string> command;
        const char* spooled_as;
    } cases[] = {
        {{"/bin/true"}, "BIG.TXT"},
        {{"/bin/sh", "-c", "head -c 10 >/dev/null"}, "BIG-2.TXT"},
        {{(base / "no-such-printer").string()}, "BIG-3.TXT"},
    };
    for (const case_& k : cases) {
        SCOPED_TRACE(k.command[0]);
        host::output_options options;
        options.print_command = k.command;
        options.spool_folder = base / "spool";
        EXPECT_EQ(run(host::output_program(options), " C:\\DOCS\\BIG.TXT"), 0);
        // The whole text is expected, also where the command had already read 10 bytes of it.
        EXPECT_EQ(read_file(base / "spool" / k.spooled_as), big);
    }
}

TEST_F(builtin_programs, both_are_found_by_their_dos_names) {
    host::register_builtin_programs(m, *dos, {});
    // SetUp leaves drive C: empty, so neither name can be found as a file there; one is given with
    // its path and the other without.
    EXPECT_NE(m.find_program("C:\\KORVANE\\FORMAT.COM"), nullptr);
    EXPECT_NE(m.find_program("OUTPUT.COM"), nullptr);
}

}  // namespace
