// The host's command line and settings file: what they set, and the one
// line each bad option gets.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/boot/run_loop.h"
#include "host/boot/settings.h"
#include "host/window_services/resource_alert_text.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Feeds argument lists, single settings and settings files to the option reader and compares the
// filled host_settings, or the error text, with what is expected. Command lines go through parse,
// while check_settings and add_default_environment are separate steps that a test calls after a
// successful parse. Folders named by options live in a temporary_folder that goes when the test
// ends. XDG_CONFIG_HOME is shared by the whole program, so a test that writes a user file there
// has to remove it again. The closing test is separate: it sends sentences through alert_for and
// reads the result back with parse_alert_text.
struct temporary_folder {
    // The process id keeps simultaneous runs apart and the test name keeps the tests of one run
    // apart. GoogleTest has a current test only while one is running, so this type can be created
    // only inside a test.
    fs::path path = fs::temp_directory_path() / ("korvane-settings-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    temporary_folder() { fs::create_directories(path); }
    ~temporary_folder() { fs::remove_all(path); }
};

// The user's settings file is looked for in XDG_CONFIG_HOME: every test of
// this program sees an empty one of its own, never the real one.
struct no_user_settings : ::testing::Environment {
    // Named by process id alone, because the object is built before any test runs and there is no
    // test name to add.
    fs::path folder = fs::temp_directory_path() / ("korvane-settings-config-" + std::to_string(::getpid()));
    // GoogleTest calls this once before the first test. The last argument of setenv, 1, makes it
    // replace a value inherited from the user's shell.
    void SetUp() override {
        fs::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(folder); }
};
// GoogleTest owns and deletes the environment, so nothing here frees it. The constant is there to
// make the registration run during static initialisation, ahead of the tests.
const auto* const user_settings_environment = ::testing::AddGlobalTestEnvironment(new no_user_settings);

// The arguments are taken by value because argv needs writable characters. The program name has to
// go in before the pointers are collected: inserting moves the strings and would leave earlier
// pointers dangling. No null pointer closes argv, so the count is its only bound.
settings_outcome parse(std::vector<std::string> args, host_settings& s) {
    args.insert(args.begin(), "korvane");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return read_command_line(int(argv.size()), argv.data(), s);
}

// Mixes both spellings, a value as the next argument and a value after an equals sign. In
// --drive=a=DIR only the first equals sign ends the option name; the second belongs to the value.
TEST(settings, a_full_command_line) {
    temporary_folder t;
    fs::create_directories(t.path / "c");
    fs::create_directories(t.path / "a");
    host_settings s;
    settings_outcome r =
        parse({"--drive", "C=" + (t.path / "c").string(), "--drive=a=" + (t.path / "a").string() + ",diskette",
               "--label", "a=Work disk", "--screen", "640x200x2", "--scale=3", "--env", "path=C:\\BIN", "--launch",
               "run", "--headless", "--script", "-"},
              s);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(s.drives.size(), 2u);
    // Drives keep the order they were given in, so A: is at index 1, and its lower-case letter has
    // become a capital.
    EXPECT_EQ(s.drives[1].letter, 'A');
    EXPECT_TRUE(s.drives[1].diskette);
    EXPECT_FALSE(s.drives[0].diskette);
    EXPECT_EQ(s.labels, (std::vector<std::pair<char, std::string>>{{'A', "WORK DISK"}}));
    EXPECT_EQ(s.screen.height, 200);
    EXPECT_EQ(s.screen.colours, 2);
    EXPECT_EQ(s.scale, 3);
    // Headless alone would mean record; the explicit --launch run wins over that.
    EXPECT_EQ(s.launch_or_default(), launch_mode::run);
    EXPECT_TRUE(check_settings(s).ok);
    // The default COMSPEC goes in behind the variable that was given. The name path has been
    // raised to PATH, while its value is kept as typed.
    add_default_environment(s);
    EXPECT_EQ(s.environment,
              (std::vector<std::pair<std::string, std::string>>{{"PATH", "C:\\BIN"}, {"COMSPEC", "C:\\COMMAND.COM"}}));
}

TEST(settings, a_diskette_holds_what_its_size_says_and_144_mb_without_one) {
    temporary_folder t;
    const std::string folder = t.path.string();
    // K counts 1024 bytes, in either case: 360K is 360 * 1024 = 368640. A diskette without a size
    // gets 1440 * 1024 = 1474560, and a drive that is not a diskette keeps capacity 0.
    const struct {
        std::string drive;
        bool diskette;
        std::uint32_t capacity;
    } cases[] = {
        {"A=" + folder, false, 0},
        {"A=" + folder + ",diskette", true, 1474560},
        {"A=" + folder + ",diskette,size=360K", true, 368640},
        {"A=" + folder + ",diskette,size=720k", true, 737280},
        {"A=" + folder + ",diskette,size=1200K", true, 1228800},
        {"A=" + folder + ",diskette,size=2880K", true, 2949120},
    };
    for (const auto& c : cases) {
        host_settings s;
        settings_outcome r = parse({"--drive", c.drive}, s);
        ASSERT_TRUE(r.ok) << c.drive << ": " << r.error;
        ASSERT_EQ(s.drives.size(), 1u);
        EXPECT_EQ(s.drives[0].diskette, c.diskette) << c.drive;
        EXPECT_EQ(s.drives[0].capacity, c.capacity) << c.drive;
        // Paths compare part by part, so the expected folder is normalised too; a redundant part
        // in the temporary path would otherwise make equal folders differ.
        EXPECT_EQ(s.drives[0].folder, fs::path(folder).lexically_normal()) << c.drive;
    }
}

// Units are powers of 1024: 512M is 512 shifted left by 20, or 536870912 bytes, and the default is
// 16 GiB.
TEST(settings, archive_limits_have_defaults_and_take_units) {
    host_settings plain, given;
    ASSERT_TRUE(parse({}, plain).ok);
    EXPECT_EQ(plain.archives.total_bytes, 16ull << 30);
    EXPECT_EQ(plain.archives.entry_count, 100000u);
    ASSERT_TRUE(parse({"--archive-bytes", "512M", "--archive-entries=2000"}, given).ok);
    EXPECT_EQ(given.archives.total_bytes, 512ull << 20);
    EXPECT_EQ(given.archives.entry_count, 2000u);
}

TEST(settings, launch_defaults_to_run_in_a_window_and_record_headless) {
    host_settings window, headless;
    ASSERT_TRUE(parse({}, window).ok);
    ASSERT_TRUE(parse({"--headless"}, headless).ok);
    EXPECT_EQ(window.launch_or_default(), launch_mode::run);
    EXPECT_EQ(headless.launch_or_default(), launch_mode::record);
}

TEST(settings, a_headless_dos_program_runs_a_minute_unless_told_otherwise) {
    host_settings plain, given, in_file;
    ASSERT_TRUE(parse({"--headless"}, plain).ok);
    EXPECT_EQ(plain.run_limit_seconds, 60);
    ASSERT_TRUE(parse({"--headless", "--run-limit", "5"}, given).ok);
    EXPECT_EQ(given.run_limit_seconds, 5);
    // apply_setting takes the name without dashes and reads neither a command line nor a file.
    // 3600 is the highest limit accepted; 3601 is among the refused values below.
    ASSERT_TRUE(apply_setting("run-limit", std::string("3600"), in_file).ok);
    EXPECT_EQ(in_file.run_limit_seconds, 3600);
    EXPECT_NE(usage_text().find("--run-limit N"), std::string::npos);
}

TEST(settings, deleting_uses_the_host_trash_unless_told_to_erase) {
    host_settings plain, erase, in_file;
    ASSERT_TRUE(parse({}, plain).ok);
    EXPECT_FALSE(plain.trash_erases);
    ASSERT_TRUE(parse({"--trash", "erase"}, erase).ok);
    EXPECT_TRUE(erase.trash_erases);
    // Setting erase first matters: host is the default, so setting host alone would pass even if
    // it did nothing.
    ASSERT_TRUE(apply_setting("trash", std::string("erase"), in_file).ok);
    ASSERT_TRUE(apply_setting("trash", std::string("host"), in_file).ok);
    EXPECT_FALSE(in_file.trash_erases);
}

// The text in says is a fragment to be found in the message, not the whole of it. The first
// argument labels failures, so args must not be empty.
struct refused {
    std::vector<std::string> args;
    const char* says;
};

TEST(settings, bad_options_are_refused_with_one_line_naming_them) {
    temporary_folder t;
    std::ofstream(t.path / "disk.zip") << "PK";
    std::string c = "C=" + t.path.string();
    // Several rows sit just past a limit or overflow: 99999999999G is about 1.07e20 bytes, more
    // than 64 bits hold, and a run limit of 99999999999 does not fit 32 bits. The repeated drive
    // uses a small c to show that letter case does not make it another drive. The label has 16
    // characters where 11 are allowed.
    const refused cases[] = {
        {{"--drive", "Q=" + t.path.string()}, "A to P"},
        {{"--drive", "C"}, "L=DIR"},
        {{"--drive", "C=" + (t.path / "missing").string()}, "neither a folder nor a file"},
        {{"--archive-bytes", "12X"}, "number of bytes"},
        {{"--archive-bytes", "0"}, "number of bytes"},
        {{"--archive-bytes", "99999999999G"}, "number of bytes"},
        {{"--archive-entries", "0"}, "from 1 on"},
        {{"--drive", c, "--drive", "c=" + t.path.string()}, "given twice"},
        {{"--drive", c + ",diskette,size=100K"}, "360K, 720K"},
        {{"--drive", c + ",size=720K"}, "belongs to a diskette"},
        {{"--drive", c + ",partition=1"}, "belongs to a hard-disk image"},
        {{"--drive", "A=" + (t.path / "NEW.ZIP").string() + ",diskette"}, "neither a folder nor a file"},
        {{"--drive", "A=" + (t.path / "NEW.IMA").string()}, "neither a folder nor a file"},
        {{"--drive", c + ",partition=5"}, "numbered 1 to 4"},
        {{"--label", "C=TOO LONG A LABEL"}, "at most 11"},
        {{"--label", "C=A*B"}, "does not allow"},
        {{"--screen", "640x480x256"}, "640x480x16"},
        {{"--scale", "9"}, "1 to 8"},
        {{"--scale", "2x"}, "1 to 8"},
        {{"--env", "=X"}, "NAME=VALUE"},
        {{"--env", "A-B=1"}, "not a name"},
        {{"--launch", "maybe"}, "run or record"},
        {{"--run-limit", "0"}, "1 to 3600"},
        {{"--run-limit", "3601"}, "1 to 3600"},
        {{"--run-limit", "99999999999"}, "1 to 3600"},
        {{"--run-limit", "-5"}, "1 to 3600"},
        {{"--run-limit"}, "needs a value"},
        {{"--trash", "later"}, "host or erase"},
        {{"--trash"}, "needs a value"},
        {{"--headless=yes"}, "takes no value"},
        {{"--drive"}, "needs a value"},
        {{"--settings", (t.path / "none.txt").string()}, "cannot read"},
        {{"-x"}, "not an option"},
        {{"--unheard-of"}, "unknown option"},
    };
    for (const refused& r : cases) {
        host_settings s;
        settings_outcome out = parse(r.args, s);
        EXPECT_FALSE(out.ok) << r.args[0];
        EXPECT_NE(out.error.find(r.says), std::string::npos) << r.args[0] << ": " << out.error;
        EXPECT_EQ(out.error.find('\n'), std::string::npos) << out.error;
    }
}

TEST(settings, what_is_checked_once_everything_is_read) {
    temporary_folder t;
    std::ofstream(t.path / "disk.zip") << "PK";
    // These combinations parse without error and are judged only by check_settings, since each
    // depends on how several options fit together. An archive is refused as C: but accepted as D:
    // beside a folder on C:.
    struct row {
        std::vector<std::string> args;
        const char* says;  // "" when the settings are fine
    } rows[] = {
        {{"--drive", "D=" + t.path.string()}, "no drive C:"},
        {{"--drive", "C=" + t.path.string(), "--label", "D=X"}, "is not mapped"},
        {{"--drive", "C=" + t.path.string(), "--script", "s.txt"}, "--headless"},
        {{"--drive", "C=" + (t.path / "disk.zip").string()}, "must be a folder"},
        {{"--drive", "C=" + t.path.string(), "--drive", "D=" + (t.path / "disk.zip").string()}, ""},
        {{}, ""},  // no drives at all: the embedded default
    };
    for (const row& r : rows) {
        host_settings s;
        // Parsing has to succeed in every row, or the refusal could not be put down to
        // check_settings.
        ASSERT_TRUE(parse(r.args, s).ok);
        settings_outcome out = check_settings(s);
        // An empty says compares equal to 0 at its first character, which makes the expected
        // outcome ok.
        EXPECT_EQ(out.ok, *r.says == 0) << out.error;
        if (*r.says) {
            EXPECT_NE(out.error.find(r.says), std::string::npos) << out.error;
        }
    }
}

TEST(settings, the_command_line_overrides_the_settings_file_whatever_their_order) {
    temporary_folder t;
    fs::path file = t.path / "korvane.settings";
    // A comment, an empty line, a bare option name and one with dashes must all be accepted. The
    // unnamed stream closes at the end of the statement, so the file is complete before parse
    // reads it.
    std::ofstream(file) << "# a comment\n\nscreen 640x400x2\n--scale 4\nlabel C=FILE\ndrive C=" << t.path.string()
                        << "\n";
    host_settings s;
    settings_outcome r = parse({"--scale", "1", "--settings", file.string()}, s);
    ASSERT_TRUE(r.ok) << r.error;
    // The 1 stands before --settings on the command line and still beats the file's 4, so position
    // does not decide.
    EXPECT_EQ(s.scale, 1);
    EXPECT_EQ(s.screen.height, 400);
    ASSERT_EQ(s.drives.size(), 1u);

    // The command line's drive C: replaces the file's; the file giving C:
    // twice is refused with its line.
    fs::create_directories(t.path / "other");
    host_settings replaced;
    ASSERT_TRUE(parse({"--settings", file.string(), "--drive", "C=" + (t.path / "other").string()}, replaced).ok);
    ASSERT_EQ(replaced.drives.size(), 1u);
    EXPECT_EQ(replaced.drives[0].folder, t.path / "other");
    std::ofstream(file) << "drive C=" << t.path.string() << "\ndrive C=" << (t.path / "other").string() << "\n";
    host_settings twice;
    r = parse({"--settings", file.string()}, twice);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("line 2: --drive C: is given twice"), std::string::npos) << r.error;

    std::ofstream(file) << "screen 640x400x2\nsettings other.txt\n";
    host_settings nested;
    r = parse({"--settings", file.string()}, nested);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
}

TEST(settings, the_user_settings_file_comes_first_and_loses_to_the_other_two) {
    temporary_folder t;
    // The variable was set by no_user_settings, so this path lies in the program's private folder
    // and not in the user's home.
    fs::path user = fs::path(std::getenv("XDG_CONFIG_HOME")) / "korvane" / "settings";
    fs::create_directories(user.parent_path());
    // run-limit appears in all three places, as 7, 9 and 11, while the screen is set here alone,
    // so each level of precedence shows in one result.
    std::ofstream(user) << "screen 640x200x2\nscale 5\nrun-limit 7\n";
    fs::path file = t.path / "korvane.settings";
    std::ofstream(file) << "scale 4\nrun-limit 9\n";
    host_settings s;
    settings_outcome r = parse({"--settings", file.string(), "--run-limit", "11"}, s);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(s.screen.height, 200);     // only the user file says it
    EXPECT_EQ(s.scale, 4);               // the --settings file wins over the user file
    EXPECT_EQ(s.run_limit_seconds, 11);  // the command line wins over both

    // A bad line in the user file is reported with the file's name.
    std::ofstream(user) << "scale 12\n";
    host_settings bad;
    r = parse({}, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find(user.string() + " line 1"), std::string::npos) << r.error;
    // The folder is shared by the whole program. Left behind, the bad scale line would make later
    // calls of parse fail. The checks above are EXPECT, which do not end the test, so a failed one
    // still reaches this line.
    fs::remove(user);
}

// ------------------------------------------------------------ the run loop's alert

TEST(run_loop_alert, a_sentence_becomes_an_alert_the_services_accept) {
    // Lines hold at most 32 characters and break at a space where they can: "Cannot run GO.COM.
    // DOSBox is not" is exactly 32. The 200 letters would need seven lines, so the fifth keeps 29
    // and adds three dots. Brackets and bars turn into slashes.
    struct row {
        std::string sentence;
        std::vector<std::string> lines;
    } rows[] = {
        {"Cannot run GO.COM. DOSBox is not installed.", {"Cannot run GO.COM. DOSBox is not", "installed."}},
        // The alert form's own characters in a name do not break the form.
        {"Cannot run [A|B].COM.", {"Cannot run /A/B/.COM."}},
        // A path longer than a line is broken where it must be.
        {"Cannot run C:\\A_VERY_LONG_FOLDER_NAME\\ANOTHER_ONE\\GO.EXE now",
         {"Cannot run", "C:\\A_VERY_LONG_FOLDER_NAME\\ANOTH", "ER_ONE\\GO.EXE now"}},
        // More than five lines: the fifth ends the text short.
        {std::string(200, 'x'),
         {std::string(32, 'x'), std::string(32, 'x'), std::string(32, 'x'), std::string(32, 'x'),
          std::string(29, 'x') + "..."}},
    };
    for (const row& r : rows) {
        std::string text = alert_for(3, r.sentence, "OK");
        std::string why;
        // The text is read back by the parser instead of being compared as a string, so a form the
        // parser refuses fails here with its reason.
        std::optional<alert_text> parsed = parse_alert_text(text, &why);
        ASSERT_TRUE(parsed) << text << ": " << why;
        EXPECT_EQ(parsed->icon, 3);
        EXPECT_EQ(parsed->lines, r.lines) << text;
        EXPECT_EQ(parsed->buttons, std::vector<std::string>{"OK"});
    }
}

}  // namespace
}  // namespace host
