// Running real DOS programs in DOSBox: the configuration it is given, and a
// tiny .COM program run headless that writes its command tail to a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/dos_programs.h"
#include "tests/unit/launch/host_files.h"

#include "host/boot/dosbox_runner.h"
#include "tests/support/environment.h"

namespace {

namespace fs = std::filesystem;

using launch_testing::read_file;

// Creates OUT.TXT in the current folder and writes the command tail into it.
const std::string tail_writer = dos_programs::tail_writer("OUT.TXT");

host::dosbox_launch sample() {
    host::dosbox_launch l;
    l.drives = {{'C', "/srv/dos c", false, "WORK", {}},
                {'A', "/srv/floppy", true, "a label", host::disk_geometry{1, 2000, 512, 2847}}};
    l.drive = 'C';
    l.folder = "DOCS\\SUB";
    l.program = "GO.EXE";
    l.tail = " X Y";
    return l;
}

TEST(dosbox_configuration, mounts_enters_runs_and_exits) {
    host::dosbox_options options;
    std::string why;
    std::string text = host::dosbox_configuration(sample(), options, why);
    ASSERT_FALSE(text.empty()) << why;
    std::string autoexec = text.substr(text.find("[autoexec]"));
    EXPECT_EQ(autoexec,
              "[autoexec]\n@echo off\n"
              "mount C \"/srv/dos c\" -label WORK > nul\n"
              // The diskette's own figures; a label DOSBox cannot take as one
              // word is left out.
              "mount A \"/srv/floppy\" -t floppy -size 512,1,2847,2000 > nul\n"
              "config -securemode > nul\n"  // no more mounts once the drives are there
              "cls\n"                       // DOSBox's welcome gone
              "C:\ncd \\DOCS\\SUB\n"
              "GO.EXE X Y\n"
              "exit\n");
    EXPECT_EQ(text.find("nosound"), std::string::npos);
    options.headless = true;
    EXPECT_NE(host::dosbox_configuration(sample(), options, why).find("nosound=true"), std::string::npos);
}

TEST(dosbox_configuration, program_lines) {
    struct row {
        const char* program;
        const char* tail;
        const char* line;  // the line after "cd", or "" when refused
    } rows[] = {
        {"RUN.BAT", " A B", "CALL RUN.BAT A B\nexit\n"},  // the exit line still runs
        {"C:\\KORVANE\\X.BAT", "", "CALL C:\\KORVANE\\X.BAT\nexit\n"},
        {"GO.COM", "", "GO.COM\nexit\n"},
        {"PAINT.EXE", "A.DOC", "PAINT.EXE A.DOC\nexit\n"},  // a graphics tail has no blank of its own
        // The interpreter is DOSBox's own shell.
        {"C:\\COMMAND.COM", " /C RUN ", "CALL RUN\nexit\n"},
        {"c:\\command.com", " /C VIEW A.TXT", "CALL VIEW A.TXT\nexit\n"},
        {"C:\\COMMAND.COM", "", "echo Type EXIT to go back to the desktop.\n"},
        // Not DOS programs, or a command that would add lines of its own.
        {"PAINT.APP", "", ""},
        {"README", "", ""},
        {"GO.EXE", " A\r\nDEL *.*", ""},
    };
    host::dosbox_options options;
    options.interpreter = "C:\\COMMAND.COM";
    for (auto& r : rows) {
        host::dosbox_launch l = sample();
        l.program = r.program;
        l.tail = r.tail;
        std::string why;
        std::string text = host::dosbox_configuration(l, options, why);
        if (!*r.line) {
            EXPECT_EQ(text, "") << r.program;
            EXPECT_FALSE(why.empty()) << r.program;
            continue;
        }
        std::string after = text.substr(text.find("cd \\DOCS\\SUB\n") + 13);
        EXPECT_EQ(after, r.line) << r.program << r.tail;
    }
}

TEST(dosbox_configuration, the_bare_prompt_needs_a_window) {
    host::dosbox_launch l = sample();
    l.program = "C:\\COMMAND.COM";
    l.tail = "";
    host::dosbox_options options;
    options.interpreter = "C:\\COMMAND.COM";
    options.headless = true;
    std::string why;
    EXPECT_EQ(host::dosbox_configuration(l, options, why), "");  // it would wait for an EXIT nobody types
    EXPECT_NE(why.find("needs a window"), std::string::npos);
    l.tail = " /C RUN ";
    EXPECT_NE(host::dosbox_configuration(l, options, why), "");
}

TEST(dosbox_configuration, a_folder_it_cannot_mount_is_refused) {
    host::dosbox_launch l = sample();
    l.drives[0].folder = "/srv/say \"hi\"";
    std::string why;
    EXPECT_EQ(host::dosbox_configuration(l, {}, why), "");
    EXPECT_NE(why.find("drive C:"), std::string::npos);
}

TEST(dosbox_runner, without_dosbox_the_reason_is_given) {
    host::dosbox_options options;
    options.executable = "/nonexistent/dosbox";
    std::string why;
    EXPECT_FALSE(host::run_in_dosbox(sample(), options, why));
    EXPECT_NE(why.find("DOSBox is not installed"), std::string::npos);
}

class dosbox_run : public ::testing::Test {
protected:
    fs::path root;
    host::machine m;
    host::machine_scope scope{m};
    std::unique_ptr<host::disk_system> dos;

    void SetUp() override {
        if (std::string why = dos_programs::why_dos_programs_cannot_run(); !why.empty()) SKIP_FOR_ENVIRONMENT(why);
        root = fs::temp_directory_path() / ("korvane-dosbox-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "c" / "DOCS");
        fs::create_directories(root / "a");
        std::ofstream(root / "c" / "DOCS" / "TAILOUT.COM", std::ios::binary) << tail_writer;
        std::ofstream(root / "c" / "DOCS" / "TWICE.BAT") << "TAILOUT.COM FROM BATCH\r\n";
        dos = std::make_unique<host::disk_system>(
            m, std::vector<host::drive_setting>{{'C', root / "c", false, "", 0}, {'A', root / "a", true, "", 0}});
        dos->set_console_echo(false);
        dos->install();
        // The shell entered the program's folder before handing it over.
        ASSERT_TRUE(enter("C:\\DOCS"));
    }
    bool enter(const std::string& folder) {
        host::registers r;
        m.memory.write_string(host::make_far(0x1000, 0), folder);
        r.ax = 0x3B00;
        r.ds = 0x1000;
        r.dx = 0;
        host::int86(0x21, r);
        return !r.carry();
    }
    void TearDown() override { fs::remove_all(root); }

    bool run(const std::string& program, const std::string& tail, std::string& why, int limit_seconds = 60) {
        host::dosbox_options options;
        options.headless = true;
        options.time_limit_seconds = limit_seconds;
        options.work_folder = root;
        host::launch_request request;
        request.program = program;
        request.tail = tail;
        return host::dosbox_program_runner(*dos, options)(request, why);
    }
};

TEST_F(dosbox_run, a_com_program_gets_its_tail_in_its_folder) {
    std::string why;
    ASSERT_TRUE(run("TAILOUT.COM", " HELLO DOS", why)) << why;
    EXPECT_EQ(read_file(root / "c" / "DOCS" / "OUT.TXT"), " HELLO DOS");
    for (auto& e : fs::directory_iterator(root))  // its private folder is gone
        EXPECT_NE(e.path().filename().string().rfind("korvane-dosbox-", 0), 0u) << e.path();
}

TEST_F(dosbox_run, a_program_cannot_mount_more_of_the_host) {
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "SECRET.TXT") << "secret";
    std::ofstream(root / "c" / "DOCS" / "GRAB.BAT")
        << "mount D \"" << (root / "outside").string() << "\"\r\ncopy D:\\SECRET.TXT C:\\DOCS\\GOT.TXT\r\n";
    std::string why;
    ASSERT_TRUE(run("GRAB.BAT", "", why)) << why;
    EXPECT_FALSE(fs::exists(root / "c" / "DOCS" / "GOT.TXT"));
}

// A port nobody listens on now, for the program to try.
int free_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    socklen_t size = sizeof a;
    int port = -1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Sockets of the host's network bound to `port`, as the kernel lists them.
int host_sockets_on(int port) {
    char hex[8];
    std::snprintf(hex, sizeof hex, ":%04X", port);
    int n = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6", "/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local;
            fields >> slot >> local;
            if (local.size() > 5 && local.compare(local.size() - 5, 5, hex) == 0) ++n;
        }
    }
    return n;
}

bool wait_for(const fs::path& file, int seconds) {
    for (int i = 0; i < seconds * 50 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(file);
}

TEST_F(dosbox_run, a_program_reaches_neither_the_network_nor_a_link_out_of_its_drive) {
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "SECRET.TXT") << "secret";
    // A link out that is there from the start no longer refuses the launch.
    fs::create_directory_symlink(root / "outside", root / "c" / "DOCS" / "OLD");
    const int serial_port = free_port(), ipx_port = free_port();
    ASSERT_GT(serial_port, 0);
    const fs::path docs = root / "c" / "DOCS";
    // RESCAN lets DOSBox see what the host adds while the batch waits.
    std::ofstream(docs / "PROBE.BAT") << "CONFIG -set \"serial serial1=nullmodem port:" << serial_port << "\"\r\n"
                                      << "CONFIG -set \"ipx ipx=true\"\r\n"
                                      << "IPXNET STARTSERVER " << ipx_port << "\r\n"
                                      << "echo x > STARTED.TXT\r\n"
                                      << ":wait\r\nrescan\r\nif not exist GO.TXT goto wait\r\n"
                                      << "copy OLD\\SECRET.TXT GOT1.TXT\r\n"
                                      << "copy LATER\\SECRET.TXT GOT2.TXT\r\n"
                                      << "echo w > LATER\\WRITTEN.TXT\r\n"
                                      << "echo d > DONE.TXT\r\n";
    std::string why;
    bool ran = false;
    std::thread dos_side([&] { ran = run("PROBE.BAT", "", why); });
    const bool started = wait_for(docs / "STARTED.TXT", 30);
    if (started) {
        EXPECT_EQ(host_sockets_on(serial_port), 0) << "the serial port listens on the host's network";
        EXPECT_EQ(host_sockets_on(ipx_port), 0) << "IPX listens on the host's network";
        // A link made on the host while the program runs.
        fs::create_directory_symlink(root / "outside", docs / "LATER");
        std::ofstream(docs / "GO.TXT") << "go";
        EXPECT_TRUE(wait_for(docs / "DONE.TXT", 30));
    }
    dos_side.join();
    ASSERT_TRUE(started) << why;
    EXPECT_TRUE(ran) << why;
    EXPECT_FALSE(fs::exists(docs / "GOT1.TXT"));
    EXPECT_FALSE(fs::exists(docs / "GOT2.TXT"));
    EXPECT_FALSE(fs::exists(root / "outside" / "WRITTEN.TXT"));
    EXPECT_EQ(read_file(root / "outside" / "SECRET.TXT"), "secret");
}

TEST_F(dosbox_run, without_bubblewrap_nothing_runs_and_the_reason_is_given) {
    std::string why;
    host::dosbox_options options;
    options.headless = true;
    options.sandbox = root / "no-bwrap";
    host::launch_request request;
    request.program = "TAILOUT.COM";
    EXPECT_FALSE(host::dosbox_program_runner(*dos, options)(request, why));
    EXPECT_NE(why.find("install the package bubblewrap"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(root / "c" / "DOCS" / "OUT.TXT"));
}

TEST_F(dosbox_run, a_folder_dosbox_knows_by_another_name_runs_nothing_rather_than_the_wrong_program) {
    fs::create_directories(root / "c" / "DOCS" / "Old Stuff");
    std::ofstream(root / "c" / "DOCS" / "Old Stuff" / "TAILOUT.COM", std::ios::binary) << tail_writer;
    ASSERT_TRUE(enter("C:\\DOCS\\OLDSTU~1"));
    std::string why;
    // DOSBox's "cd" would fail and leave it in C:\DOCS, whose TAILOUT.COM would run.
    EXPECT_FALSE(run("TAILOUT.COM", " X", why));
    EXPECT_NE(why.find("C:\\DOCS\\OLDSTU~1"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(root / "c" / "DOCS" / "OUT.TXT"));
}

// Processes whose command line mentions `text`.
// A process may end while its command line is read; it then counts as gone.
std::string command_line_of(const fs::path& process) {
    std::string line;
    int fd = ::open((process / "cmdline").c_str(), O_RDONLY);
    if (fd < 0) return line;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) line.append(buffer, std::size_t(got));
    ::close(fd);
    return line;
}

// Processes whose command line mentions `text` and DOSBox: the sandbox's
// and DOSBox's own; with `only_dosbox`, DOSBox's alone (its program name
// first), which starts once the sandbox is set up.
int processes_mentioning(const std::string& text, bool only_dosbox = false) {
    int n = 0;
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/proc", ec)) {
        std::string line = command_line_of(e.path());
        if (line.find(text) == std::string::npos || line.find("dosbox") == std::string::npos) continue;
        const std::string program = line.substr(0, line.find('\0'));
        if (only_dosbox && fs::path(program).filename() != "dosbox") continue;
        ++n;
    }
    return n;
}

TEST_F(dosbox_run, a_program_ended_at_the_run_limit_leaves_nothing_of_the_sandbox) {
    std::ofstream(root / "c" / "DOCS" / "FOREVER.COM", std::ios::binary) << "\xEB\xFE";  // jmp $
    std::string why;
    EXPECT_TRUE(run("FOREVER.COM", "", why, 1));
    EXPECT_NE(why.find("stopped"), std::string::npos) << why;
    // Ended, not left behind: neither bubblewrap nor DOSBox runs on.
    for (int i = 0; i < 250 && processes_mentioning(root.string()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(processes_mentioning(root.string()), 0);
}

// The host is stopped at once when the sandbox starts (while bubblewrap is
// still setting it up), a little later, and once DOSBox itself runs.
TEST_F(dosbox_run, dosbox_ends_when_the_host_is_stopped) {
    std::ofstream(root / "c" / "DOCS" / "FOREVER.COM", std::ios::binary) << "\xEB\xFE";  // jmp $
    struct row {
        int after_ms;
        bool dosbox_runs;  // waits for DOSBox inside the sandbox, not for the sandbox
    } rows[] = {{0, false}, {1, false}, {2, false}, {5, false}, {20, false}, {0, true}};
    for (const row& r : rows) {
        SCOPED_TRACE("stopped " + std::to_string(r.after_ms) + " ms after " +
                     (r.dosbox_runs ? "DOSBox started" : "the sandbox started"));
        pid_t host_pid = ::fork();
        ASSERT_GE(host_pid, 0);
        if (host_pid == 0) {
            std::string why;
            run("FOREVER.COM", "", why);
            ::_exit(0);
        }
        // Their command lines name DOSBox's configuration, in a folder below
        // root. Ten seconds at most, for a loaded machine.
        for (int i = 0; i < 5000 && processes_mentioning(root.string(), r.dosbox_runs) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(processes_mentioning(root.string(), r.dosbox_runs), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(r.after_ms));
        ::kill(host_pid, SIGKILL);
        ::waitpid(host_pid, nullptr, 0);
        for (int i = 0; i < 500 && processes_mentioning(root.string()) > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(processes_mentioning(root.string()), 0);
    }
}

TEST(dosbox_names, a_folder_or_program_known_only_by_our_alias_is_named) {
    fs::path root = fs::temp_directory_path() / ("korvane-names-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c" / "docs" / "My Letters");  // DOS: DOCS\MYLETT~1
    fs::create_directories(root / "c" / "KORVANE");
    std::ofstream(root / "c" / "docs" / "go.exe") << "MZ";
    std::ofstream(root / "c" / "docs" / "Long Program.com") << "";  // DOS: LONGPR~1.COM
    std::ofstream(root / "c" / "KORVANE" / "RUN.BAT") << "";
    struct row {
        const char* folder;
        const char* program;
        const char* lacks;  // "" when DOSBox finds everything
    } rows[] = {
        {"DOCS", "GO.EXE", ""},  // host names in lower case are DOS names
        {"DOCS", "LONGPR~1.COM", "C:\\DOCS\\LONGPR~1.COM"},
        {"DOCS\\MYLETT~1", "GO.EXE", "C:\\DOCS\\MYLETT~1"},  // its cd would fail: nothing runs
        {"DOCS", "VIEW.COM", ""},                            // a bare name may come from the path
        {"DOCS", "C:\\KORVANE\\RUN.BAT", ""},
        {"DOCS", "C:\\KORVANE\\NONE~1.BAT", "C:\\KORVANE\\NONE~1.BAT"},
        {"DOCS", "\\KORVANE\\RUN.BAT", ""},
        {"", "C:\\COMMAND.COM", ""},  // DOSBox's own shell
    };
    for (const row& r : rows) {
        host::dosbox_launch l;
        l.drives = {{'C', root / "c", false, "", {}}};
        l.drive = 'C';
        l.folder = r.folder;
        l.program = r.program;
        auto lacks = host::name_dosbox_lacks(l, "C:\\COMMAND.COM");
        EXPECT_EQ(lacks.value_or(""), r.lacks) << r.folder << " " << r.program;
    }
    fs::remove_all(root);
}

// What the host's permissions keep from being written stays so for a DOS
// program also when Korvane runs as root (as it does in CI), where the
// permissions alone would not stop it: a drive whose folder lacks its
// owner's write bit is bound read-only, and the sandbox has no capability.
TEST_F(dosbox_run, a_read_only_drive_or_file_stays_unwritten_whoever_runs_korvane) {
    const fs::path d = root / "d", docs = root / "c" / "DOCS";
    fs::create_directories(d);
    std::ofstream(d / "KEEP.TXT") << "keep";
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
    ASSERT_TRUE(dos->map_drive({'D', d, false, "", 0}));
    std::ofstream(docs / "RO.TXT") << "old";
    fs::permissions(docs / "RO.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::ofstream(docs / "WRITE.BAT") << "echo w > D:\\W.TXT\r\n"
                                      << "md D:\\NEWDIR\r\n"
                                      << "echo w > D:\\KEEP.TXT\r\n"
                                      << "echo w > RO.TXT\r\n"
                                      << "echo done > DONE.TXT\r\n";
    std::string why;
    const bool ran = run("WRITE.BAT", "", why);
    fs::permissions(d, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(ran) << why;
    EXPECT_TRUE(fs::exists(docs / "DONE.TXT")) << "the batch file did not run to its end";
    EXPECT_FALSE(fs::exists(d / "W.TXT"));
    EXPECT_FALSE(fs::exists(d / "NEWDIR"));
    EXPECT_EQ(read_file(d / "KEEP.TXT"), "keep");
    EXPECT_EQ(read_file(docs / "RO.TXT"), "old");
}

// While DOSBox runs, the desktop's screen names what the user opened: a
// batch file the shell hands to the interpreter by its bare name is named
// as the file DOS runs for it, found as DOS looks (.COM, .EXE, .BAT).
TEST(dosbox_names, what_runs_is_named_as_the_user_opened_it) {
    fs::path root = fs::temp_directory_path() / ("korvane-shown-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "c" / "docs");
    for (const char* name : {"hi.bat", "BOTH.BAT", "BOTH.EXE"}) std::ofstream(root / "c" / "docs" / name) << "";
    struct row {
        const char* program;
        const char* tail;
        const char* shown;
    } rows[] = {
        {"GO.EXE", " X Y", "GO.EXE"},
        {"C:\\KORVANE\\RUN.BAT", "", "RUN.BAT"},
        {"C:\\COMMAND.COM", " /C HI ", "HI.BAT"},
        {"C:\\COMMAND.COM", " /c hi letter.txt", "HI.BAT"},
        {"C:\\COMMAND.COM", " /C BOTH", "BOTH.EXE"},  // an .EXE runs before a .BAT of its name
        {"C:\\COMMAND.COM", " /C OTHER.BAT", "OTHER.BAT"},
        {"C:\\COMMAND.COM", " /C NONE", "NONE"},
        {"C:\\COMMAND.COM", " /C C:\\TOOLS\\RUN", "RUN"},
        {"C:\\COMMAND.COM", "", "COMMAND.COM"},  // the command line itself
    };
    for (const row& r : rows) {
        host::dosbox_launch l;
        l.drives = {{'C', root / "c", false, "", {}}};
        l.drive = 'C';
        l.folder = "DOCS";
        l.program = r.program;
        l.tail = r.tail;
        EXPECT_EQ(host::name_of_what_runs(l, "C:\\COMMAND.COM"), r.shown) << r.program << r.tail;
    }
    fs::remove_all(root);
}

// DOSBox's welcome and the messages of its mounts are gone from the screen
// before the program runs: the screen (read back from the text memory by a
// program of the batch file) shows the batch file's own output first.
TEST_F(dosbox_run, the_program_s_own_output_is_the_first_on_dosbox_s_screen) {
    m.environment = {{"COMSPEC", "C:\\COMMAND.COM"}};
    std::ofstream(root / "c" / "DOCS" / "SCREEN.COM", std::ios::binary) << dos_programs::screen_writer("SCREEN.BIN");
    std::ofstream(root / "c" / "DOCS" / "HI.BAT") << "@echo off\r\necho HELLO FROM HI\r\nSCREEN\r\n";
    std::string why;
    ASSERT_TRUE(run("C:\\COMMAND.COM", " /C HI ", why)) << why;
    const std::string screen = read_file(root / "c" / "DOCS" / "SCREEN.BIN");
    ASSERT_EQ(screen.size(), 4000u);
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) {
        std::string text;
        for (int column = 0; column < 80; ++column) text += screen[std::size_t(row * 80 + column) * 2];
        text.erase(text.find_last_not_of(' ') + 1);
        if (!text.empty()) rows.push_back(text);
    }
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "HELLO FROM HI");
    for (const std::string& text : rows) {
        EXPECT_EQ(text.find("DOSBox"), std::string::npos) << text;
        EXPECT_EQ(text.find("mounted"), std::string::npos) << text;
    }
}

TEST_F(dosbox_run, a_batch_file_runs_through_call_and_dosbox_still_ends) {
    std::string why;
    ASSERT_TRUE(run("C:\\DOCS\\TWICE.BAT", "", why)) << why;  // a hang would be stopped and reported
    EXPECT_EQ(read_file(root / "c" / "DOCS" / "OUT.TXT"), " FROM BATCH");
}

TEST_F(dosbox_run, the_interpreter_runs_a_batch_file_named_without_its_extension) {
    m.environment = {{"COMSPEC", "C:\\COMMAND.COM"}};
    std::string why;
    ASSERT_TRUE(run("C:\\COMMAND.COM", " /C TWICE ", why)) << why;  // as the shell hands over RUN.BAT's kind
    EXPECT_EQ(read_file(root / "c" / "DOCS" / "OUT.TXT"), " FROM BATCH");
}

}  // namespace
