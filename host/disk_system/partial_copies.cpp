/*
 * Names the copies written aside, records in a journal which folders hold them, and clears up
 * after processes that died. A marker made at construction links a file name, its journal line and
 * the later cleanup. Journal writers and the sweep take the same exclusive lock, since several
 * processes may append to the file or rewrite it. The journal path has to be set first: while it
 * is empty, noting and sweeping return at once.
 */
#include "host/disk_system/partial_copies.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "host/disk_system/host_access.h"

namespace host {

const char partial_copy_prefix[] = ".korvane-partial-";

namespace {

// The journal's lines: "<process id>-<random> <real path of a folder>".
struct note {
    std::string marker;
    std::string folder;
};

std::string random_hex() {
    unsigned long long value = 0;
    // An error or a short read falls back to the process id times a large odd number, which still
    // differs from one id to the next.
    if (::getrandom(&value, sizeof value, 0) != sizeof value) value = std::uint64_t(::getpid()) * 0x9E3779B97F4A7C15ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", value);
    return text;
}

// A process is gone when no signal can find it.
bool process_gone(const std::string& marker) {
    const long pid = std::strtol(marker.c_str(), nullptr, 10);
    // strtol stops at the dash, so "4242-00ab" gives 4242. Text without a number gives 0; kill
    // would take 0 or a negative id for a process group, so such a marker counts as gone before
    // that call.
    if (pid <= 0) return true;
    // A process of another user fails with EPERM instead, and so counts as still running.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    return text;
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// Removes the names of one process's copies aside from a folder.
void remove_copies_aside(const std::string& folder, const std::string& marker) {
    unique_fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return;
    const std::string prefix = std::string(partial_copy_prefix) + marker + "-";
    for (const std::string& name : host_names_in(fd.get()))
        if (name.compare(0, prefix.size(), prefix) == 0) ::unlinkat(fd.get(), name.c_str(), 0);
}

}  // namespace

partial_copies::partial_copies() : marker_(std::to_string(::getpid()) + "-" + random_hex()) {}

void partial_copies::set_journal(std::filesystem::path journal) { journal_ = std::move(journal); }

std::string partial_copies::next_name() { return partial_copy_prefix + marker_ + "-" + std::to_string(next_++); }

void partial_copies::note_folder(int folder_fd) {
    if (journal_.empty()) return;
    char real[4096];
    const ssize_t n = ::readlink(path_of_fd(folder_fd).c_str(), real, sizeof real - 1);
    if (n <= 0) return;
    const std::string folder(real, std::size_t(n));
    // A line feed in the path would break the note into two journal lines.
    if (folder.find('\n') != std::string::npos || noted_.count(folder)) return;
    std::error_code ec;
    std::filesystem::create_directories(journal_.parent_path(), ec);
    unique_fd fd(::open(journal_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!fd || ::flock(fd.get(), LOCK_EX) != 0) return;
    // Remembered only once the whole line is written, so a failed note is tried again at the next
    // call.
    if (write_all(fd.get(), marker_ + " " + folder + "\n")) noted_.insert(folder);
}

void partial_copies::sweep(const std::string& root) {
    if (journal_.empty()) return;
    unique_fd fd(::open(journal_.c_str(), O_RDWR | O_CLOEXEC));
    // The lock is held from the read to the rewrite; a note appended in between would be lost to
    // the truncation.
    if (!fd || ::flock(fd.get(), LOCK_EX) != 0) return;
    std::istringstream lines(read_all(fd.get()));
    std::string kept, line;
    bool dropped = false;
    while (std::getline(lines, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) {
            dropped = true;
            continue;
        }
        // Only the first space separates, so "4242-00ab /home/My Files" keeps the space in its
        // folder.
        note n{line.substr(0, space), line.substr(space + 1)};
        if (n.marker == marker_ || !within(n.folder, root) || !process_gone(n.marker)) {
            kept += line + "\n";
            continue;
        }
        remove_copies_aside(n.folder, n.marker);
        dropped = true;
    }
    if (!dropped) return;
    if (::ftruncate(fd.get(), 0) == 0) {
        ::lseek(fd.get(), 0, SEEK_SET);
        write_all(fd.get(), kept);
    }
}

}  // namespace host
