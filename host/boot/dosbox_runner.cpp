#include "host/boot/dosbox_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "host/boot/dosbox_sandbox.h"
#include "host/boot/sandbox_process.h"
#include "host/disk_system/archive_changes.h"
#include "host/disk_system/archive_drive.h"
#include "host/disk_system/dos_names.h"
#include "host/machine/host_messages.h"

namespace host {

namespace {

using dos_names::upper;

std::string extension_of(const std::string& dos_path) {
    std::string last =
        dos_path.substr(dos_path.find_last_of("\\:") == std::string::npos ? 0 : dos_path.find_last_of("\\:") + 1);
    auto dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : upper(last.substr(dot + 1));
}

// The pids of this process's children, at most `most`; how many.
int children_of_this_process(pid_t* out, int most) {
    char name[64], buffer[4096];
    const int self = int(::getpid());
    int at = 0;
    const char* tail = "/task/";
    // "/proc/PID/task/PID/children", built without allocating (after fork).
    auto put_number = [&](int n) {
        char digits[16];
        int k = 0;
        do digits[k++] = char('0' + n % 10);
        while ((n /= 10) > 0);
        while (k > 0) name[at++] = digits[--k];
    };
    for (const char* c = "/proc/"; *c; ++c) name[at++] = *c;
    put_number(self);
    for (const char* c = tail; *c; ++c) name[at++] = *c;
    put_number(self);
    for (const char* c = "/children"; *c; ++c) name[at++] = *c;
    name[at] = 0;
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    int n = 0, value = -1;
    for (ssize_t i = 0; i < got && n < most; ++i) {
        if (buffer[i] >= '0' && buffer[i] <= '9') {
            value = (value < 0 ? 0 : value * 10) + (buffer[i] - '0');
        } else if (value >= 0) {
            out[n++] = pid_t(value);
            value = -1;
        }
    }
    if (value >= 0 && n < most) out[n++] = pid_t(value);
    return n;
}

volatile std::sig_atomic_t asked_to_end_sandbox = 0;
void ask_sandbox_to_end(int) { asked_to_end_sandbox = 1; }

// Runs in the child the host forked: starts the sandbox (`argv`) as its own
// child and ends with its exit code. bubblewrap ties its inner process to
// its own life only some time after it made it, so a host stopped while
// the sandbox was being set up would leave that process and DOSBox running
// on; as a subreaper this process inherits them instead, and once the host
// is gone (or the sandbox has ended) it kills whatever it still has. A
// SIGTERM from the host is passed on to the sandbox; a SIGKILL (its time
// limit) ends this process at once, and the sandbox, whose parent it is,
// with it. Only system calls after the fork: the host may have had threads.
[[noreturn]] void watch_the_sandbox(pid_t host, char** argv, int info_fd) {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction on_term {};
    on_term.sa_handler = ask_sandbox_to_end;
    ::sigaction(SIGTERM, &on_term, nullptr);
    if (::getppid() != host) ::_exit(127);
    const pid_t watcher = ::getpid();
    pid_t sandbox = ::fork();
    if (sandbox < 0) ::_exit(127);
    if (sandbox == 0) {
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &plain, nullptr);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != watcher) ::_exit(127);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    // Only bubblewrap writes its report: the host sees the pipe close when
    // bubblewrap fails before writing.
    if (info_fd >= 0) ::close(info_fd);
    int code = 127;
    bool sandbox_ended = false, passed_on = false;
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done == sandbox) {
            sandbox_ended = true;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done > 0) continue;
        if (done < 0 && errno == ECHILD) ::_exit(code);
        if (asked_to_end_sandbox && !passed_on && !sandbox_ended) {
            ::kill(sandbox, SIGTERM);
            passed_on = true;
        }
        if (sandbox_ended || ::getppid() != host) {
            pid_t left[64];
            int n = children_of_this_process(left, 64);
            for (int i = 0; i < n; ++i) ::kill(left[i], SIGKILL);
        }
        struct timespec pause {
            0, 10 * 1000 * 1000
        };
        ::nanosleep(&pause, nullptr);
    }
}

bool has_control(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A volume label DOSBox takes as one word.
bool plain_label(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

std::string trimmed(const std::string& s) {
    auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// What the interpreter's tail " /C RUN X" gives it to run ("RUN X"), or
// nothing for a tail without /C.
std::optional<std::string> interpreter_command(const std::string& tail) {
    const std::string rest = trimmed(tail);
    if (upper(rest.substr(0, 3)) != "/C ") return std::nullopt;
    return trimmed(rest.substr(3));
}

// The command line that runs the program: a batch file through CALL, so the
// lines after it still run.
std::string command_for(const std::string& program, const std::string& tail) {
    std::string line = extension_of(program) == "BAT" ? "CALL " + program : program;
    if (!tail.empty()) line += (tail[0] == ' ' ? "" : " ") + tail;
    return line;
}

}  // namespace

dosbox_launch launch_of(const disk_system& dos, const launch_request& request) {
    dosbox_launch l;
    for (int n = 0; n < 16; ++n) {
        char letter = char('A' + n);
        if (!dos.mapped(letter)) continue;
        l.drives.push_back(
            {letter, dos.folder(letter), dos.diskette(letter), dos.label(letter), dos.diskette_space(letter)});
        if (dos.disk_image(letter)) {
            dosbox_drive& d = l.drives.back();
            d.fat_image = true;
            d.read_only = dos.read_only(letter);
            d.size.reset();
            std::error_code ec;
            d.image_bytes = std::filesystem::file_size(d.folder, ec);
        }
    }
    l.drive = char('A' + dos.current_drive());
    l.folder = dos.current_folder(l.drive);
    l.program = request.program;
    l.tail = request.tail;
    return l;
}

namespace {

// The sections before [autoexec]: the machine, no serial ports and no IPX.
void write_settings(std::ostream& c, const dosbox_options& options) {
    c << "# Written by Korvane for one program; removed when DOSBox ends.\n"
      << "[sdl]\nfullscreen=false\n"
      << "[dosbox]\nmemsize=16\n"
      << "[cpu]\ncycles=" << (options.headless ? "max" : "auto")
      << "\n"
      // No serial port (a modem or a null-modem cable is one) and no IPX:
      // each can listen on the network. A program may turn them on again
      // with CONFIG -set; the sandbox has no network for them.
      << "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
      << "[ipx]\nipx=false\n";
    if (options.headless) c << "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n";
}

// The MOUNT line of one drive; false with `why` when its folder cannot be
// named on that line.
bool write_mount(std::ostream& c, const dosbox_drive& d, std::string& why) {
    std::string folder = d.folder.string();
    if (folder.find('"') != std::string::npos || has_control(folder)) {
        why = "The folder of drive " + std::string(1, d.letter) + ": has a character DOSBox cannot mount.";
        return false;
    }
    // A disc image as DOSBox's own CD-ROM drive: its files as the image
    // holds them, read-only, as on the desktop.
    if (d.disc_image) {
        c << "imgmount " << d.letter << " \"" << folder << "\" -t iso\n";
        return true;
    }
    // A FAT image in place: a diskette's by its size; a hard disk's first
    // partition with a geometry of 63 sectors and 16 heads that covers it.
    if (d.fat_image) {
        c << "imgmount " << d.letter << " \"" << folder << "\"";
        if (d.diskette)
            c << " -t floppy\n";
        else
            c << " -t hdd -size 512,63,16," << (d.image_bytes + 512 * 63 * 16 - 1) / (512 * 63 * 16) << "\n";
        return true;
    }
    c << "mount " << d.letter << " \"" << folder << "\"";
    if (d.diskette) c << " -t floppy";
    // Bytes a sector, sectors a cluster, clusters, free clusters.
    if (d.size)
        c << " -size " << d.size->bytes_per_sector << "," << d.size->sectors_per_cluster << ","
          << d.size->total_clusters << "," << d.size->free_clusters;
    if (plain_label(d.label)) c << " -label " << d.label;
    c << " > nul\n";
    return true;
}

// Every drive at its letter, then secure mode: from there on no MOUNT,
// IMGMOUNT or BOOT, so a DOS program reaches the host only through these
// drives. The mounts say nothing, and the screen is cleared of DOSBox's
// welcome: what the user sees first is the program's own.
bool write_mounts(std::ostream& c, const std::vector<dosbox_drive>& drives, std::string& why) {
    for (const dosbox_drive& d : drives)
        if (!write_mount(c, d, why)) return false;
    c << "config -securemode > nul\ncls\n";
    return true;
}

// The lines that run the command interpreter with `tail`. DOSBox's own
// prompt stays up (no exit line) when the tail is empty.
bool write_interpreter_run(std::ostream& c, const std::string& tail, const dosbox_options& options, std::string& why) {
    std::string rest = trimmed(tail);
    if (rest.empty()) {
        // Without a window nobody could type EXIT: DOSBox would wait for ever.
        if (options.headless) {
            why = "The command line needs a window to type in; this run has none.";
            return false;
        }
        // The Command line item: DOSBox's own prompt, until the user types EXIT.
        c << "echo Type EXIT to go back to the desktop.\n";
        return true;
    }
    if (std::optional<std::string> command = interpreter_command(tail)) {
        // Through CALL whatever it names: a batch file given without its
        // extension still comes back for the exit line.
        c << "CALL " << *command << "\n";
    } else {
        c << "Z:\\COMMAND.COM " << rest << "\n";
    }
    c << "exit\n";
    return true;
}

// The current drive and folder, and the lines that run the program.
bool write_run(std::ostream& c, const dosbox_launch& launch, const dosbox_options& options, std::string& why) {
    if (has_control(launch.program) || has_control(launch.tail) || has_control(launch.folder)) {
        why = "Its name or parameters hold a character DOS cannot take.";
        return false;
    }
    c << launch.drive << ":\n"
      << "cd \\" << launch.folder << "\n";
    std::string program = upper(launch.program);
    if (!options.interpreter.empty() && program == upper(options.interpreter))
        return write_interpreter_run(c, launch.tail, options, why);
    std::string ext = extension_of(program);
    if (ext != "COM" && ext != "EXE" && ext != "BAT") {
        why = "It is not a DOS program (.COM, .EXE or .BAT).";
        return false;
    }
    c << command_for(launch.program, launch.tail) << "\n"
      << "exit\n";
    return true;
}

}  // namespace

std::string dosbox_configuration(const dosbox_launch& launch, const dosbox_options& options, std::string& why) {
    std::ostringstream c;
    write_settings(c, options);
    c << "[autoexec]\n@echo off\n";
    if (!write_mounts(c, launch.drives, why) || !write_run(c, launch, options, why)) return {};
    return c.str();
}

namespace {

// The entry of host folder `folder` that DOSBox shows as `dos_name`: one
// whose name is `dos_name` in any case. Our aliases (BASE~N) are not such
// names, and DOSBox makes its own for them.
std::optional<std::string> entry_named(const std::filesystem::path& folder, const std::string& dos_name) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = ::readdir(d))
        if (upper(e->d_name) == dos_name) {
            found = e->d_name;
            break;
        }
    ::closedir(d);
    return found;
}

std::vector<std::string> components(const std::string& dos_path) {
    std::vector<std::string> parts;
    std::stringstream in(dos_path);
    for (std::string part; std::getline(in, part, '\\');)
        if (!part.empty()) parts.push_back(upper(part));
    return parts;
}

}  // namespace

std::optional<std::string> name_dosbox_lacks(const dosbox_launch& launch, const std::string& interpreter) {
    auto drive_of = [&](char letter) -> const dosbox_drive* {
        for (const dosbox_drive& d : launch.drives)
            if (d.letter == letter) return &d;
        return nullptr;
    };
    // Walks a path from a drive's root; the first part DOSBox would not find.
    auto check = [&](char letter, const std::vector<std::string>& parts) -> std::optional<std::string> {
        const dosbox_drive* d = drive_of(letter);
        if (!d) return std::nullopt;            // not mounted: DOSBox says so itself
        if (d->fat_image) return std::nullopt;  // its names are the image's own short names
        std::optional<std::filesystem::path> host = d->folder;
        std::string shown = std::string(1, letter) + ":";
        for (const std::string& part : parts) {
            shown += "\\" + part;
            // A disc image's names are its own 8.3 names; only our aliases
            // are surely not among them.
            if (d->disc_image) {
                if (part.find('~') != std::string::npos) return shown;
                continue;
            }
            auto name = entry_named(*host, part);
            if (!name) return shown;
            *host /= *name;
        }
        return std::nullopt;
    };
    std::vector<std::string> folder = components(launch.folder);
    if (auto missing = check(launch.drive, folder)) return missing;
    std::string program = upper(launch.program);
    if (!interpreter.empty() && program == upper(interpreter)) return std::nullopt;  // DOSBox's own shell
    if (program.size() >= 2 && program[1] == ':') return check(program[0], components(program.substr(2)));
    if (program.find('\\') == 0) return check(launch.drive, components(program));
    // A bare name may also be found along the path; only one of our aliases
    // is known not to be there under that name.
    if (program.find('~') == std::string::npos) return std::nullopt;
    std::vector<std::string> parts = folder;
    for (auto& p : components(program)) parts.push_back(p);
    return check(launch.drive, parts);
}

std::string name_of_what_runs(const dosbox_launch& launch, const std::string& interpreter) {
    const auto last_part = [](const std::string& path) { return path.substr(path.find_last_of("\\:") + 1); };
    const std::string program = upper(launch.program);
    std::optional<std::string> command;
    if (!interpreter.empty() && program == upper(interpreter)) command = interpreter_command(launch.tail);
    if (!command || command->empty()) return last_part(program);
    const std::string given = upper(command->substr(0, command->find(' ')));
    const std::string name = last_part(given);
    if (name.find('.') != std::string::npos || given != name) return name;
    // A bare name, as DOS looks for it in the current folder.
    std::optional<std::filesystem::path> folder;
    for (const dosbox_drive& d : launch.drives)
        if (d.letter == launch.drive) folder = d.folder;
    for (const std::string& part : components(launch.folder)) {
        std::optional<std::string> entry = folder ? entry_named(*folder, part) : std::nullopt;
        if (!entry) return name;
        *folder /= *entry;
    }
    for (const char* extension : {".COM", ".EXE", ".BAT"})
        if (folder && entry_named(*folder, name + extension)) return name + extension;
    return name;
}

std::optional<std::filesystem::path> find_dosbox(const std::filesystem::path& given) {
    if (!given.empty()) {
        if (::access(given.c_str(), X_OK) == 0) return given;
        return std::nullopt;
    }
    return find_on_path("dosbox");
}

namespace {

// DOSBox and the sandbox it runs in.
struct dosbox_tools {
    std::filesystem::path dosbox, bwrap;
};

std::optional<dosbox_tools> find_tools(const dosbox_options& options, std::string& why) {
    auto executable = find_dosbox(options.executable);
    if (!executable) {
        why = "DOSBox is not installed; install the package dosbox to run DOS programs.";
        return std::nullopt;
    }
    // DOSBox follows host links wherever they lead and a program can turn
    // a serial port into a network listener: it runs only in the sandbox.
    auto bwrap =
        options.sandbox.empty() ? find_on_path("bwrap") : std::optional<std::filesystem::path>(options.sandbox);
    if (!bwrap || ::access(bwrap->c_str(), X_OK) != 0) {
        why = "DOS programs run in a sandbox; install the package bubblewrap to run them.";
        return std::nullopt;
    }
    if (std::string detail; !sandbox_works(*bwrap, why, detail)) {
        if (!detail.empty()) report_on_terminal("bubblewrap: " + detail);
        return std::nullopt;
    }
    return dosbox_tools{*executable, *bwrap};
}

// A folder of our own for the configuration and the log, so nobody else's
// file or link can stand in their place.
struct work_folder {
    std::filesystem::path folder, conf, log;
};

std::optional<work_folder> write_work_folder(const dosbox_options& options, const std::string& text, std::string& why) {
    std::filesystem::path base =
        options.work_folder.empty() ? std::filesystem::temp_directory_path() : options.work_folder;
    std::string pattern = (base / "korvane-dosbox-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "The DOSBox configuration could not be written to " + base.string() + ".";
        return std::nullopt;
    }
    work_folder work{pattern, pattern + "/dosbox.conf", pattern + "/dosbox.log"};
    std::ofstream out(work.conf);
    out << text;
    out.close();
    if (!out) {
        why = "The DOSBox configuration could not be written to " + base.string() + ".";
        std::filesystem::remove_all(work.folder);
        return std::nullopt;
    }
    return work;
}

// Whether DOS programs may write to a drive: its host folder has its owner's
// write bit (the same rule the disk system reads a read-only file by) and
// this process may write there. access() alone would not do: it lets root
// write everywhere.
bool drive_writable(const std::filesystem::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) && ::access(folder.c_str(), W_OK) == 0;
}

// DOSBox sees its drives, its configuration (read-only) and, outside
// /usr, its executable; headless, SDL's dummy drivers and no window.
sandbox_request request_for(const dosbox_launch& launch, const dosbox_options& options,
                            const std::filesystem::path& executable, const work_folder& work) {
    sandbox_request request;
    request.program = executable;
    request.arguments = {"-conf", work.conf.string()};
    for (const dosbox_drive& d : launch.drives)
        request.binds.push_back({d.folder, !d.disc_image && !d.read_only && drive_writable(d.folder)});
    request.binds.push_back({work.folder, false});
    if (executable.string().rfind("/usr/", 0) != 0) request.binds.push_back({executable, false});
    request.window = !options.headless;
    for (const char* name : {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER"})
        if (options.headless)
            request.environment.emplace_back(name, "dummy");
        else if (const char* value = std::getenv(name))
            request.environment.emplace_back(name, value);
    return request;
}

// Forks the watcher that runs bubblewrap's command `words`, its output
// going to the log; the watcher's pid, or -1 with `why`.
pid_t start_watcher(std::vector<std::string> words, const sandbox_process& inside, const work_folder& work,
                    std::string& why) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_t child = ::fork();
    if (child < 0) {
        why = std::string("DOSBox could not be started: ") + std::strerror(errno) + ".";
        return -1;
    }
    if (child == 0) {
        inside.keep_for_exec();
        // DOSBox reports on standard output; that goes to the log, not the terminal.
        int fd = ::open(work.log.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        watch_the_sandbox(parent, argv.data(), inside.write_end());
    }
    return child;
}

struct dosbox_ending {
    int status = 0;
    bool timed_out = false;     // ended at the time limit
    bool asked_to_end = false;  // the user closed the window
};

// Waits for the watcher to end: at once when there is neither a time limit
// nor a window to watch, else polling both every 20 ms.
dosbox_ending wait_for(pid_t child, const sandbox_process& inside, const dosbox_options& options) {
    dosbox_ending ending;
    auto started = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> asked_to_end;
    const bool polling = options.time_limit_seconds > 0 || options.while_waiting;
    for (;;) {
        pid_t done = ::waitpid(child, &ending.status, polling ? WNOHANG : 0);
        if (done == child) break;
        if (done < 0 && errno != EINTR) break;
        if (done == 0) {
            auto now = std::chrono::steady_clock::now();
            if (options.time_limit_seconds > 0 && now - started > std::chrono::seconds(options.time_limit_seconds)) {
                ::kill(child, SIGKILL);
                inside.kill();
                ::waitpid(child, &ending.status, 0);
                ending.timed_out = true;
                break;
            }
            if (options.while_waiting && options.while_waiting() && !asked_to_end) {
                ::kill(child, SIGTERM);
                asked_to_end = now;
            }
            if (asked_to_end && now - *asked_to_end > std::chrono::seconds(options.end_grace_seconds)) {
                ::kill(child, SIGKILL);
                inside.kill();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ending.asked_to_end = asked_to_end.has_value();
    return ending;
}

// What the ending means for the user. The work folder goes, except after
// DOSBox failed, when its log stays for the user to read.
bool judge(const dosbox_ending& ending, const work_folder& work, const dosbox_options& options, std::string& why) {
    // Ended because the user closed the window: that was the wish, not a fault.
    if (ending.asked_to_end) {
        std::filesystem::remove_all(work.folder);
        return true;
    }
    std::filesystem::remove(work.conf);
    if (ending.timed_out) {
        // It ran: what it wrote stays, and the user learns it was cut short.
        why = "was stopped after " + std::to_string(options.time_limit_seconds) +
              " seconds: without a window nobody can end it.";
        std::filesystem::remove_all(work.folder);
        return true;
    }
    const int status = ending.status;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        bool not_started = WIFEXITED(status) && WEXITSTATUS(status) == 127;
        why = not_started ? "DOSBox could not be started."
                          : "DOSBox ended with an error; its messages are in " + work.log.string() + ".";
        if (not_started) std::filesystem::remove_all(work.folder);
        return false;
    }
    std::filesystem::remove_all(work.folder);
    return true;
}

}  // namespace

bool run_in_dosbox(const dosbox_launch& launch, const dosbox_options& options, std::string& why) {
    // 1. DOSBox, its configuration and the sandbox.
    auto tools = find_tools(options, why);
    if (!tools) return false;
    std::string text = dosbox_configuration(launch, options, why);
    if (text.empty()) return false;
    // A folder or program known here by one of our aliases has another name
    // in DOSBox: its "cd" would fail and a program of the same name in the
    // wrong folder could run instead.
    if (auto missing = name_dosbox_lacks(launch, options.interpreter)) {
        why = "DOSBox cannot find " + *missing +
              " by that name: its host name is not a DOS name. Rename it on the host to a name of up to 8 "
              "characters and an extension of up to 3.";
        return false;
    }

    // 2. The work folder and the sandbox's command.
    auto work = write_work_folder(options, text, why);
    if (!work) return false;
    sandbox_request request = request_for(launch, options, tools->dosbox, *work);
    sandbox_process inside;
    if (inside.open_pipe()) request.info_fd = inside.write_end();

    // 3. The run: bubblewrap reports the sandbox's process once it is set
    // up, at once; however bubblewrap ended, nothing of the sandbox
    // outlives the run.
    pid_t child = start_watcher(sandbox_command(tools->bwrap, request), inside, *work, why);
    if (child < 0) {
        std::filesystem::remove_all(work->folder);
        return false;
    }
    inside.learn(std::chrono::seconds(5));
    dosbox_ending ending = wait_for(child, inside, options);
    inside.kill();

    // 4. What it came to.
    return judge(ending, *work, options, why);
}

namespace {

struct unpacked_archive {
    char letter;
    archive_run_copy copy;
};

// Each archive drive of the launch as DOSBox mounts it: a disc image as
// its file, any other archive as a copy of its tree unpacked for the run.
bool unpack_archives(const disk_system& dos, dosbox_launch& launch, std::vector<unpacked_archive>& copies,
                     std::string& why) {
    for (dosbox_drive& d : launch.drives) {
        const archive_drive* a = dos.archive_drive_of(d.letter);
        if (!a) continue;
        if (a->index().disc_image) {
            d.disc_image = true;
            continue;
        }
        const std::filesystem::path root = a->source().options().cache_folder.empty()
                                               ? std::filesystem::temp_directory_path()
                                               : a->source().options().cache_folder;
        auto copy = archive_run_copy::make(a->source(), root, why);
        if (!copy) return false;
        d.folder = copy->folder();
        d.size.reset();
        copies.push_back({d.letter, std::move(*copy)});
    }
    return true;
}

// What the program wrote on each unpacked archive is kept, and the drive
// mapped again so the desktop shows it.
void keep_what_was_written(disk_system& dos, std::vector<unpacked_archive>& copies) {
    for (unpacked_archive& u : copies) {
        const archive_drive* a = dos.archive_drive_of(u.letter);
        if (!a || a->source().changes_path().empty()) continue;
        if (u.copy.keep_changes(a->source().changes_path()) == 0) continue;
        dos.map_drive({u.letter, dos.folder(u.letter), false, dos.label(u.letter)});
    }
}

}  // namespace

dos_program_runner dosbox_program_runner(disk_system& dos, dosbox_options options) {
    return [&dos, options](const launch_request& request, std::string& why) {
        dosbox_options now = options;
        // The interpreter as the DOS environment names it at the time of the launch.
        if (now.interpreter.empty() && has_current_machine())
            now.interpreter = current_machine().environment_value("COMSPEC");
        dosbox_launch launch = launch_of(dos, request);
        std::vector<unpacked_archive> copies;
        if (!unpack_archives(dos, launch, copies, why)) return false;
        const bool ran = run_in_dosbox(launch, now, why);
        keep_what_was_written(dos, copies);
        // What the program wrote on an image is read again.
        for (const dosbox_drive& d : launch.drives)
            if (d.fat_image && !d.read_only) dos.read_image_again(d.letter);
        return ran;
    };
}

}  // namespace host
