// The system folder on C: and the embedded default drives.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/boot/system_folder.h"
#include "tests/support/environment.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Fills system folders and default drives on the real file system, under a root of each test's
// own, and checks the outcome by reading the files back. system_folder_on picks the folder on a
// drive and install_system_files then fills it, reporting through its output lists what it wrote
// or replaced. system_files_in works the other way and collects such files from a folder. The last
// two tests change environment variables of the process, and the final one runs a sample program
// in DOSBox.
struct folder_fixture : ::testing::Test {
    // GoogleTest builds a new fixture object for each test while that test is current, so its name
    // is available here.
    fs::path root = fs::temp_directory_path() / ("korvane-system-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    folder_fixture() { fs::create_directories(root); }
    ~folder_fixture() override { fs::remove_all(root); }

    // Binary mode keeps carriage returns and zero bytes as they are. A file that cannot be opened
    // gives an empty string, so a missing file shows up as a failed comparison.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static system_file file(const char* name, const std::string& text) {
        return {name, std::vector<std::uint8_t>(text.begin(), text.end())};
    }
};

TEST_F(folder_fixture, missing_files_are_written_and_present_ones_never_replaced) {
    fs::path c = root / "C";
    // A saved configuration under a lower-case name, in a lower-case folder.
    fs::create_directories(c / "korvane");
    // Host file names may differ by case alone, but DOS sees one name, so this file has to count
    // as KORVANE.INF.
    std::ofstream(c / "korvane" / "korvane.inf") << "saved by the user";
    // The existing lower-case folder is taken; a new KORVANE beside it would hide the user's saved
    // files.
    fs::path folder = system_folder_on(c);
    EXPECT_EQ(folder, c / "korvane");

    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(install_system_files(folder, {file("KORVANE.RSC", "resources"), file("KORVANE.INF", "default")},
                                     &written, &error))
        << error;
    // Only files really created are listed, so the configuration that was already there is absent.
    EXPECT_EQ(written, std::vector<std::string>{"KORVANE.RSC"});
    EXPECT_EQ(read(folder / "korvane.inf"), "saved by the user");
    EXPECT_FALSE(fs::exists(folder / "KORVANE.INF"));
    EXPECT_EQ(read(folder / "KORVANE.RSC"), "resources");
    // No file under the .partial name may remain once the install has succeeded.
    EXPECT_FALSE(fs::exists(folder / "KORVANE.RSC.partial"));

    // A second start writes nothing.
    written.clear();
    ASSERT_TRUE(install_system_files(folder, {file("KORVANE.RSC", "newer")}, &written, &error));
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(read(folder / "KORVANE.RSC"), "resources");
}

// A resource file's header: "KRSC", version, counts (strings at 14), sizes.
std::vector<std::uint8_t> resource_header(unsigned version, unsigned strings, std::size_t size_said, std::size_t size) {
    // Bytes not set below stay zero. The size must be at least 22, as the last write goes to index
    // 21.
    std::vector<std::uint8_t> b(size, 0);
    std::memcpy(b.data(), "KRSC", 4);
    b[4] = std::uint8_t(version);
    b[14] = std::uint8_t(strings);
    // The stated size is stored low byte first: 300 would become 44 and 1. It is passed apart from
    // the real size so that a row can describe a file cut short.
    b[20] = std::uint8_t(size_said & 0xFF);
    b[21] = std::uint8_t(size_said >> 8);
    return b;
}

TEST_F(folder_fixture, only_a_whole_earlier_resource_file_is_replaced_and_kept_aside) {
    const std::vector<std::uint8_t> built = resource_header(1, 42, 64, 64);
    // Replacement needs the same version, a stated size equal to the real one, and fewer strings
    // than the 42 built in. The first row meets all three with 32 strings and 48 bytes. The second
    // differs in size but has 42 strings, so it stays; the fourth states 48 bytes and holds 40.
    struct row {
        const char* what;
        std::vector<std::uint8_t> there;
        bool replaced;
    } rows[] = {
        {"fewer free strings: an earlier Korvane's", resource_header(1, 32, 48, 48), true},
        {"as many free strings", resource_header(1, 42, 60, 60), false},
        {"another version of the format", resource_header(2, 32, 48, 48), false},
        {"cut short (damaged)", resource_header(1, 32, 48, 40), false},
        {"not a resource file", std::vector<std::uint8_t>(48, 'x'), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::path folder = root / "KORVANE";
        // The rows share one root, so a KORVANE.OLD from an earlier row would spoil the check that
        // none was made.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "KORVANE.RSC", std::ios::binary)
            .write(reinterpret_cast<const char*>(r.there.data()), std::streamsize(r.there.size()));
        std::ofstream(folder / "KORVANE.INF") << "saved by the user";
        std::vector<std::string> written, replaced;
        std::string error;
        ASSERT_TRUE(install_system_files(folder, {{"KORVANE.RSC", built}, file("KORVANE.INF", "default")}, &written,
                                         &error, &replaced))
            << error;
        const std::string now = read(folder / "KORVANE.RSC");
        // Comparing two truth values tests both directions: the new bytes must be there when
        // replacement is expected and must not be there otherwise.
        EXPECT_EQ(now == std::string(built.begin(), built.end()), r.replaced);
        EXPECT_EQ(fs::exists(folder / "KORVANE.OLD"), r.replaced);
        if (r.replaced) {
            EXPECT_EQ(read(folder / "KORVANE.OLD"), std::string(r.there.begin(), r.there.end()));
        }
        EXPECT_EQ(replaced.size(), r.replaced ? 1u : 0u);
        EXPECT_EQ(read(folder / "KORVANE.INF"), "saved by the user");
    }
}

TEST_F(folder_fixture, a_folder_under_a_system_file_name_is_left_alone) {
    fs::path folder = root / "KORVANE";
    // A folder takes the place of the file. The install must still report success, listing nothing
    // as written or replaced.
    fs::create_directories(folder / "KORVANE.RSC");
    fs::create_directories(root / "shipped" / "KORVHI.ICN");
    std::vector<std::string> written, replaced;
    std::string error;
    ASSERT_TRUE(
        install_system_files(folder, {{"KORVANE.RSC", resource_header(1, 42, 64, 64)}}, &written, &error, &replaced))
        << error;
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(replaced.empty());
    EXPECT_TRUE(fs::is_directory(folder / "KORVANE.RSC"));
    EXPECT_TRUE(system_files_in(root / "shipped").empty());
}

TEST_F(folder_fixture, a_system_folder_that_cannot_be_made_is_reported) {
    // A plain file in the way makes creating the folder fail even for root, which removed
    // permissions would not do.
    std::ofstream(root / "C") << "a file where the drive's folder should be";
    std::string error;
    EXPECT_FALSE(install_system_files(system_folder_on(root / "C"), {file("KORVANE.RSC", "x")}, nullptr, &error));
    EXPECT_NE(error.find("system folder"), std::string::npos) << error;
}

TEST_F(folder_fixture, shipped_files_are_found_by_their_dos_names_in_any_case) {
    std::ofstream(root / "korvhi.icn") << "icons";
    std::ofstream(root / "OTHER.TXT") << "not a system file";
    std::vector<system_file> found = system_files_in(root);
    ASSERT_EQ(found.size(), 1u);
    // The name is returned in capitals, although the file on disk is in small letters.
    EXPECT_EQ(found[0].name, "KORVHI.ICN");
    EXPECT_EQ(std::string(found[0].bytes.begin(), found[0].bytes.end()), "icons");
}

TEST_F(folder_fixture, the_default_drives_get_samples_only_on_the_first_run) {
    std::vector<drive_setting> drives;
    std::string error;
    ASSERT_TRUE(make_default_drives(root / "korvane", drives, &error)) << error;
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].letter, 'A');
    EXPECT_TRUE(drives[0].diskette);
    EXPECT_EQ(drives[1].letter, 'C');
    fs::path readme = drives[1].folder / "README.TXT";
    ASSERT_TRUE(fs::exists(readme));
    // What the user changed stays changed.
    fs::remove(readme);
    // The second call gets an empty list and the same root. The deleted README.TXT must stay away,
    // while BANK.TXT from the first call is still there.
    std::vector<drive_setting> again;
    ASSERT_TRUE(make_default_drives(root / "korvane", again, &error));
    EXPECT_FALSE(fs::exists(readme));
    EXPECT_TRUE(fs::exists(drives[1].folder / "LETTERS" / "BANK.TXT"));
}

TEST_F(folder_fixture, the_data_folder_follows_xdg_then_home) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. The pointers are
    // used afterwards only to tell an unset variable from an empty one.
    std::string saved_xdg = xdg ? xdg : "", saved_home = home ? home : "";
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(default_data_folder(), fs::path("/data/korvane"));
    ::setenv("XDG_DATA_HOME", "", 1);
    ::setenv("HOME", "/home/user", 1);
    // An empty XDG_DATA_HOME counts as unset, so HOME decides.
    EXPECT_EQ(default_data_folder(), fs::path("/home/user/.local/share/korvane"));
    ::unsetenv("HOME");
    EXPECT_TRUE(default_data_folder().empty());
    // A variable that was not set before is unset again, not left empty.
    xdg ? ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

// The sample program is real DOS code: in DOSBox it prints its message and
// then waits for a key, so the test reads the message and ends DOSBox itself.
TEST_F(folder_fixture, the_sample_program_prints_its_message_in_dosbox) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0) SKIP_FOR_ENVIRONMENT("dosbox is not installed");
    std::vector<drive_setting> drives;
    std::string error;
    ASSERT_TRUE(make_default_drives(root / "korvane", drives, &error)) << error;
    fs::path c = drives[1].folder;
    ASSERT_TRUE(fs::exists(c / "PROGRAMS" / "HELLO.COM"));
    fs::path conf = root / "dosbox.conf";
    std::ofstream(conf) << "[autoexec]\nmount c \"" << c.string()
                        << "\"\nc:\ncd \\PROGRAMS\nHELLO.COM > OUT.TXT\nexit\n";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A named string keeps the characters alive for argv until the spawn call.
    std::string conf_text = conf.string();
    const char* argv[] = {"dosbox", "-conf", conf_text.c_str(), "-exit", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Descriptors 1 and 2 are redirected in the child only, so the test's own output is
    // unaffected.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns an error number instead of setting errno, so success is 0. Passing
    // environ hands the dummy SDL drivers set above to DOSBox, which then needs no display or
    // sound device.
    ASSERT_EQ(posix_spawnp(&pid, "dosbox", &quiet, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    // DOSBox keeps what a program writes to a file until it closes it, which
    // it does when told to end; the program itself waits for a key.
    fs::path out_file = c / "PROGRAMS" / "OUT.TXT";
    // Waits up to 300 * 50 ms, or 15 seconds. The file can exist before the message has been
    // written, hence the further pause.
    for (int i = 0; i < 300 && !fs::exists(out_file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        // With WNOHANG waitpid returns 0 while DOSBox is still running and its pid once it has
        // ended. The loop allows 100 * 50 ms, or 5 seconds, before the process is killed outright.
        ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const std::string expected = "Hello from DOS, started from the desktop. Press a key to go back.\r\n";
    // Read only after DOSBox has been waited for, since the text may reach the disk as late as its
    // exit.
    std::string out = read(out_file);
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace host
