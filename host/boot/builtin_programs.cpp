#include "host/boot/builtin_programs.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace host {

namespace {

// A native program's view of DOS: every request through interrupt 21h, with
// its buffers in the program's own memory block after the prefix.
class dos_client {
public:
    explicit dos_client(std::uint16_t psp) : m_(current_machine()), psp_(psp) {}

    std::string tail() const {
        far_address at = make_far(psp_, psp_layout::tail);
        // The tail starts with its length byte, so the text begins one byte further on.
        std::uint8_t n = m_.memory.read8(at);
        return m_.memory.read_string(at + 1, n);
    }

    void put(const std::string& text) {
        for (char c : text) {
            registers r;
            r.ax = 0x0200;
            r.dx = std::uint8_t(c);
            call(r);
        }
    }
    std::uint8_t key(std::uint8_t function) {  // 01h with echo, 08h without
        registers r;
        r.ax = std::uint16_t(function << 8);
        call(r);
        return r.al();
    }
    std::string line(std::uint8_t longest) {  // 0Ah
        far_address buffer = area(line_area);
        m_.memory.write8(buffer, std::uint8_t(longest + 1));
        m_.memory.write8(buffer + 1, 0);
        registers r;
        r.ax = 0x0A00;
        r.ds = far_segment(buffer);
        r.dx = far_offset(buffer);
        call(r);
        std::uint8_t n = std::min<std::uint8_t>(m_.memory.read8(buffer + 1), longest);
        return m_.memory.read_string(buffer + 2, n);
    }

    // Calls with a path in DS:DX; carry clear: 0, else the DOS code.
    std::uint16_t path_call(std::uint16_t ax, const std::string& path, std::uint16_t cx = 0, registers* out = nullptr) {
        m_.memory.write_string(area(path_area), path);
        return buffer_call(ax, 0, cx, area(path_area), out);
    }
    std::uint16_t handle_call(std::uint16_t ax, std::uint16_t handle, std::uint16_t count, registers* out = nullptr) {
        return buffer_call(ax, handle, count, area(data_area), out);
    }
    std::string data(std::uint16_t count) {
        std::string out(count, '\0');
        m_.memory.read_block(area(data_area), out.data(), count);
        return out;
    }

    // Find areas, one per folder level of a walk.
    far_address find_area(int depth) { return area(std::uint16_t(find_areas + depth * 64)); }
    // DOS finds work on the current transfer area, so the level's own area must be set before a
    // search starts or goes on there.
    void set_find_area(int depth) {
        registers r;
        r.ax = 0x1A00;
        r.ds = far_segment(find_area(depth));
        r.dx = far_offset(find_area(depth));
        call(r);
    }
    std::string found_name(int depth) { return m_.memory.read_string(find_area(depth) + 30, 13); }
    std::uint8_t found_attributes(int depth) { return m_.memory.read8(find_area(depth) + 21); }

    void end(std::uint8_t code) {
        registers r;
        r.ax = std::uint16_t(0x4C00 | code);
        call(r);
    }
    bool ended() const { return m_.program_ended(); }

    // A full read fills 0x2000 up to 0xA000 of the segment.
    static constexpr std::uint16_t data_size = 0x8000;
    static constexpr int deepest = 32;

private:
    static constexpr std::uint16_t line_area = 0x0200, path_area = 0x0300, find_areas = 0x0400, data_area = 0x2000;
    far_address area(std::uint16_t offset) const { return make_far(psp_, offset); }
    // AX, BX and CX as given, DS:DX the buffer; carry clear: 0, else the DOS code.
    std::uint16_t buffer_call(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, far_address buffer,
                              registers* out) {
        registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.ds = far_segment(buffer);
        r.dx = far_offset(buffer);
        call(r);
        if (out) *out = r;
        return r.carry() ? r.ax : 0;
    }
    void call(registers& r) {
        // Cleared first, so that a carry seen afterwards comes from this call.
        r.flags = 0;
        int86(0x21, r);
    }

    machine& m_;
    std::uint16_t psp_;
};

// The drive letter a tail such as " A:" names, or 0.
char drive_of_tail(const std::string& tail) {
    std::size_t i = tail.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    char c = tail[i];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c < 'A' || c > 'P') return 0;
    // The letter must stand alone: " a:" gives A, while "AB" gives 0.
    if (i + 1 < tail.size() && tail[i + 1] != ':' && tail[i + 1] != ' ') return 0;
    return c;
}

// Removes everything below a folder through DOS; the names that stayed are
// listed in `left`.
void empty_folder(dos_client& dos, const std::string& folder, int depth, std::vector<std::string>& left) {
    if (depth >= dos_client::deepest) {
        left.push_back(folder);
        return;
    }
    dos.set_find_area(depth);
    std::uint16_t error = dos.path_call(0x4E00, folder + "\\*.*", 0x16);
    while (!error) {
        std::string name = dos.found_name(depth);
        std::string path = folder + "\\" + name;
        if (name != "." && name != "..") {
            if (dos.found_attributes(depth) & 0x10) {
                empty_folder(dos, path, depth + 1, left);
                if (dos.path_call(0x3A00, path)) left.push_back(path);
            } else {
                dos.path_call(0x4301, path, 0);  // read-only files go too
                if (dos.path_call(0x4100, path)) left.push_back(path);
            }
        }
        dos.set_find_area(depth);
        registers r;
        r.ax = 0x4F00;
        r.flags = 0;
        int86(0x21, r);
        error = r.carry() ? r.ax : 0;
    }
}

void format_drive(dos_client& dos, disk_system& disks, char letter, std::uint8_t& exit_code) {
    std::string drive = std::string(1, letter) + ":";
    dos.put("Insert a diskette in drive " + drive + " and press Enter when ready...");
    for (;;) {
        std::uint8_t k = dos.key(0x08);
        if (k == '\r') break;
        if (k == 27 || k == 0) {  // Escape, or no keys left at all
            dos.put("\r\nNothing was formatted.\r\n");
            exit_code = 1;
            return;
        }
    }
    dos.put("\r\nFormatting " + drive + "\r\n");
    if (disks.disk_image(letter)) {
        // An image gets a fresh file system of its size.
        if (std::string why = disks.format_image(letter); !why.empty()) {
            dos.put("The diskette could not be formatted: " + why + ".\r\n");
            exit_code = 1;
            return;
        }
    } else {
        std::vector<std::string> left;
        empty_folder(dos, drive, 0, left);
        for (auto& p : left) dos.put(p + " could not be removed.\r\n");
        if (!left.empty()) exit_code = 1;
    }

    std::string label;
    dos.put("Give the diskette a volume label (Y/N)? ");
    std::uint8_t answer = dos.key(0x01);
    dos.put("\r\n");
    if (answer == 'Y' || answer == 'y') {
        dos.put("Volume label (11 characters, Enter for none)? ");
        label = dos.line(11);
    }
    if (disks.set_label(letter, label)) {
        dos.put("The volume label could not be written.\r\n");
        exit_code = 1;
    }
    dos.put("Format complete.\r\n");
}

void run_formatter(disk_system& disks, std::uint16_t psp) {
    dos_client dos(psp);
    char letter = drive_of_tail(dos.tail());
    std::uint8_t exit_code = 0;
    if (!letter) {
        dos.put("Give the drive to format, as in FORMAT A:\r\n");
        exit_code = 1;
    } else if (!disks.mapped(letter)) {
        dos.put(std::string("There is no drive ") + letter + ":.\r\n");
        exit_code = 1;
    } else if (!disks.diskette(letter)) {
        dos.put(std::string("Drive ") + letter + ": is not a diskette drive; only diskettes are formatted.\r\n");
        exit_code = 1;
    } else {
        for (;;) {
            format_drive(dos, disks, letter, exit_code);
            // An ended program must not ask again, and the key read below may itself end it, hence
            // the second test after it.
            if (exit_code || dos.ended()) break;
            dos.put("Format another (Y/N)? ");
            std::uint8_t again = dos.key(0x08);
            dos.put("\r\n");
            if (dos.ended() || (again != 'Y' && again != 'y')) break;
        }
    }
    // A handler of the shell may have ended the program already.
    if (!dos.ended()) dos.end(exit_code);
}

std::optional<std::vector<std::string>> find_print_command() {
    const char* path = std::getenv("PATH");
    // The name is the outer loop, so an lp in any folder of the path wins over an lpr in an
    // earlier one. Empty path entries, which by convention mean the current folder, are skipped.
    for (const char* name : {"lp", "lpr"}) {
        std::stringstream folders(path ? path : "/usr/bin:/bin");
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty()) continue;
            std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0) return std::vector<std::string>{candidate};
        }
    }
    return std::nullopt;
}

// Writes all of `text` to `fd`; false when any of it could not be written.
bool write_all(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

// write_all to a pipe whose reader may end before it has read everything.
// Such a write raises SIGPIPE, which would end the whole program: the signal
// is held back in this thread while writing, and one the write raised is
// taken back before it is let through, so the reader's early end is just a
// failed write (EPIPE).
bool write_all_to_pipe(int fd, const std::string& text) {
    sigset_t pipe_signal, before, pending;
    ::sigemptyset(&pipe_signal);
    ::sigaddset(&pipe_signal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    ::sigpending(&pending);
    const bool held_already = ::sigismember(&pending, SIGPIPE);
    const bool whole = write_all(fd, text);
    if (!whole && errno == EPIPE && !held_already) {
        const timespec none{};
        while (::sigtimedwait(&pipe_signal, nullptr, &none) < 0 && errno == EINTR) {}
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return whole;
}

// Feeds `text` to the command on its standard input; true when it ran, took
// all of it and ended well. No shell runs in between, so no name is ever
// interpreted. posix_spawn runs none of our code in the child, which the
// folder listings' worker threads make necessary (a lock one of them held
// at the fork would never be let go there); the pipe is close-on-exec, so
// only the command's standard input is its reading end.
bool pipe_to(const std::vector<std::string>& command, const std::string& text) {
    if (command.empty()) return false;
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (spawned != 0) {
        ::close(fds[1]);
        return false;
    }
    const bool whole = write_all_to_pipe(fds[1], text);
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return whole && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes `text` to a new file in the spool folder named after the DOS
// name's last part, numbered when that name is taken. Created exclusively,
// so neither an earlier file nor a link standing there is written through.
bool spool(const std::filesystem::path& folder, const std::string& dos_name, const std::string& text) {
    std::filesystem::path base = dos_name.substr(dos_name.find_last_of("\\:") + 1);
    std::string stem = base.stem().string(), ext = base.extension().string();
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path p = folder / (n == 1 ? base.string() : stem + "-" + std::to_string(n) + ext);
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool whole = write_all(fd, text);
        return ::close(fd) == 0 && whole;
    }
    return false;
}

void run_output(const output_options& options, std::uint16_t psp) {
    dos_client dos(psp);
    std::string tail = dos.tail();
    std::size_t start = tail.find_first_not_of(' ');
    tail = start == std::string::npos ? std::string() : tail.substr(start);
    std::size_t comma = tail.find(',');
    std::size_t slash = tail.rfind('\\', comma == std::string::npos ? std::string::npos : comma);
    std::string folder = slash == std::string::npos ? std::string() : tail.substr(0, slash + 1);
    std::stringstream names(slash == std::string::npos ? tail : tail.substr(slash + 1));

    std::optional<std::vector<std::string>> printer;
    // With spool_only the printer stays empty, so each text goes straight to the spool folder.
    if (!options.spool_only) printer = options.print_command.empty() ? find_print_command() : options.print_command;
    std::uint8_t exit_code = 0;
    std::string name;
    bool any = false;
    while (std::getline(names, name, ',')) {
        if (name.empty()) continue;
        any = true;
        registers opened;
        if (std::uint16_t e = dos.path_call(0x3D00, folder + name, 0, &opened)) {
            dos.put(name + " cannot be read (DOS error " + std::to_string(e) + ").\r\n");
            exit_code = 1;
            continue;
        }
        std::string text;
        for (;;) {
            registers r;
            if (dos.handle_call(0x3F00, opened.ax, dos_client::data_size, &r) || r.ax == 0) break;
            text += dos.data(r.ax);
        }
        dos.handle_call(0x3E00, opened.ax, 0);
        // A zero byte marks the file as not being text. The handle is already closed, so moving on
        // to the next name leaks nothing.
        if (text.find('\0') != std::string::npos) {
            dos.put(name + " is not a text file; it was not printed.\r\n");
            exit_code = 1;
            continue;
        }
        if (printer && pipe_to(*printer, text)) {
            dos.put(name + " was sent to the printer.\r\n");
            continue;
        }
        std::error_code ec;
        // The error is not looked at here: if the folder is missing, the open in spool fails and
        // the message below tells the user.
        std::filesystem::create_directories(options.spool_folder, ec);
        if (spool(options.spool_folder, name, text)) {
            dos.put(name + " was put in the spool folder " + options.spool_folder.string() + ".\r\n");
        } else {
            dos.put(name + " could not be printed or spooled.\r\n");
            exit_code = 1;
        }
    }
    if (!any) {
        dos.put("Nothing to print: select the text files to print in a window, then choose Print files.\r\n");
        exit_code = 1;
    }
    dos.end(exit_code);
}

}  // namespace

// The entry keeps a reference, so the disk system must outlive every run of the program.
program_entry formatter_program(disk_system& dos) {
    return [&dos](std::uint16_t psp) { run_formatter(dos, psp); };
}

program_entry output_program(output_options options) {
    return [options](std::uint16_t psp) { run_output(options, psp); };
}

std::string desktop_only_program_bytes(const std::string& name) {
    // mov dx, message; mov ah, 09h; int 21h; mov ax, 4C01h; int 21h; message.
    std::string code = {'\xBA', '\x0D', '\x01', '\xB4', '\x09', '\xCD', '\x21',
                        '\xB8', '\x01', '\x4C', '\xCD', '\x21', '\x90'};
    return code + name + " runs from the Korvane desktop only.\r\n$";
}

std::string formatter_file_bytes() { return desktop_only_program_bytes("FORMAT"); }

void register_builtin_programs(machine& m, disk_system& dos, output_options options) {
    m.register_program(formatter_name, formatter_program(dos));
    m.register_program(output_program_name, output_program(std::move(options)));
}

}  // namespace host
