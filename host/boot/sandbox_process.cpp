/*
 * Learns which process bubblewrap started from the report it writes to a pipe, and keeps a pidfd
 * to kill that process later. The pipe must be open before the launch, its write end must be let
 * through the exec, and the report is read afterwards. Until a process is known, killing does
 * nothing.
 */
#include "host/boot/sandbox_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace host {

// Reads the digits after the key's colon: `{"child-pid": 4321}` gives 4321. 0 means no key, no
// colon or no number.
long child_pid_in(const std::string& report) {
    const std::string key = "\"child-pid\"";
    std::size_t at = report.find(key);
    if (at == std::string::npos) return 0;
    at = report.find(':', at + key.size());
    if (at == std::string::npos) return 0;
    long pid = 0;
    for (++at; at < report.size() && (report[at] == ' ' || report[at] == '\t' || report[at] == '\n'); ++at) {}
    for (; at < report.size() && report[at] >= '0' && report[at] <= '9'; ++at) {
        pid = pid * 10 + (report[at] - '0');
        // No process has a number this large: the report is not bubblewrap's.
        if (pid > largest_pid) return 0;
    }
    return pid;
}

sandbox_process::~sandbox_process() {
    for (int fd : {read_, write_, pidfd_})
        if (fd >= 0) ::close(fd);
}

bool sandbox_process::open_pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_ = ends[0];
    write_ = ends[1];
    return true;
}

void sandbox_process::keep_for_exec() const {
    // Clears close-on-exec, the write end's only descriptor flag. Flags belong to one process's
    // descriptor, so a call in a forked child leaves the parent's copy closing on exec.
    if (write_ >= 0) ::fcntl(write_, F_SETFD, 0);
}

void sandbox_process::learn(std::chrono::milliseconds limit) {
    // While this process holds a write end, the pipe never reports its end, even after bubblewrap
    // has gone. The -1 keeps the destructor from closing the number again.
    if (write_ >= 0) ::close(write_);
    write_ = -1;
    if (read_ < 0) return;
    std::string report;
    const auto until = std::chrono::steady_clock::now() + limit;
    // The report is complete once it holds the closing brace, or bubblewrap
    // closed the pipe (it failed, or ended).
    while (report.find('}') == std::string::npos) {
        // The time left is worked out anew each round, so a report arriving in pieces cannot
        // stretch the limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{read_, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(read_, buffer, sizeof buffer);
        if (n <= 0) break;
        report.append(buffer, std::size_t(n));
    }
    // A pidfd stays tied to its process, so a later kill cannot hit another one that was given the
    // same number. If opening fails, it is -1 and kill() does nothing.
    if (const long pid = child_pid_in(report); pid > 0) pidfd_ = int(::syscall(SYS_pidfd_open, pid, 0));
}

void sandbox_process::kill() const {
    if (pidfd_ >= 0) ::syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0);
}

}  // namespace host
