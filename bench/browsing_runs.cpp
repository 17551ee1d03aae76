/*
 * Starts programs as child processes and measures them, with their output and errors going into
 * files in a folder of the run's own. Whole runs go through `run_program`, on which the
 * instruction count and the listing by function are built by running valgrind's tools and reading
 * the text they leave. `live_session` instead keeps one child alive on a pipe: its constructor
 * starts it, `feed` may be called repeatedly, and `finish` closes the pipe. Once the child has
 * been waited for, the stored exit code tells the other methods that its process id is no longer
 * theirs to use.
 */
#include "bench/browsing_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace browsing {

namespace fs = std::filesystem;

namespace {

// Forks and runs `arguments` in `folder` with `environment` added, standard
// output and errors into files there, standard input from `input` (-1:
// /dev/null). The child's process id, or -1.
pid_t start_child(const std::vector<std::string>& arguments, const fs::path& folder,
                  const std::vector<std::pair<std::string, std::string>>& environment, int input) {
    if (arguments.empty()) return -1;
    fs::create_directories(folder);
    // Everything the child needs is prepared before the fork.
    std::vector<std::string> argv_text = arguments;
    // These pointers borrow from `argv_text`, so its strings must stay unchanged until `execv`,
    // which also needs the null at the end.
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string folder_text = folder.string();
    const std::string output_file = (folder / "stdout.txt").string(), error_file = (folder / "stderr.txt").string();
    const pid_t pid = ::fork();
    if (pid != 0) return pid < 0 ? -1 : pid;
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    // Both files are opened before the `chdir`: a relative `folder` would otherwise be looked up
    // inside itself.
    int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = input >= 0 ? input : ::open("/dev/null", O_RDONLY);
    // A failure from here on reaches the parent as exit code 127, not as a failed start. `execv`
    // does not search PATH, and a relative program path counts from `folder`.
    if (out < 0 || err < 0 || in < 0 || ::chdir(folder_text.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

run_result run_program(const std::vector<std::string>& arguments, const fs::path& folder,
                       const std::vector<std::pair<std::string, std::string>>& environment) {
    run_result result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = start_child(arguments, folder, environment, -1);
    if (pid < 0) return result;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.exit_code = exit_code_of(status);
    return result;
}

fs::path find_valgrind() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry would stand for the current folder; it is passed over.
        if (folder.empty()) continue;
        fs::path candidate = fs::path(folder) / "valgrind";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::optional<std::uint64_t> profile_total(const fs::path& profile) {
    std::ifstream in(profile);
    std::string line;
    std::optional<std::uint64_t> total;
    while (std::getline(in, line)) {
        for (const char* key : {"totals:", "summary:"}) {
            const std::string k = key;
            if (line.compare(0, k.size(), k) != 0) continue;
            std::istringstream numbers(line.substr(k.size()));
            std::uint64_t n = 0;
            if (numbers >> n) total = n;  // "totals:" comes last and wins
        }
    }
    return total;
}

std::optional<std::uint64_t> count_instructions(const fs::path& valgrind, const std::vector<std::string>& arguments,
                                                const fs::path& folder,
                                                const std::vector<std::pair<std::string, std::string>>& environment,
                                                const fs::path& profile) {
    std::vector<std::string> under{valgrind.string(), "--tool=callgrind", "--callgrind-out-file=" + profile.string()};
    under.insert(under.end(), arguments.begin(), arguments.end());
    std::error_code ec;
    // Without this, a run that exits with 0 but writes no profile would be credited with an older
    // one's total. `profile` should be absolute, since the child works in `folder` and this
    // process does not.
    fs::remove(profile, ec);
    if (run_program(under, folder, environment).exit_code != 0) return std::nullopt;
    return profile_total(profile);
}

std::map<std::string, double> profile_functions(const fs::path& valgrind, const fs::path& profile) {
    std::map<std::string, double> out;
    const fs::path annotate = valgrind.parent_path() / "callgrind_annotate";
    if (::access(annotate.c_str(), X_OK) != 0) return out;
    // A folder, not a file: `run_program` creates it and puts the listing inside.
    const fs::path listing = profile.string() + ".functions";
    std::vector<std::string> arguments{annotate.string(), "--auto=no", "--threshold=100", profile.string()};
    // The listing goes to the run's standard output file.
    if (run_program(arguments, listing, {}).exit_code != 0) return out;
    std::ifstream in(listing / "stdout.txt");
    std::string line;
    while (std::getline(in, line)) {
        // "  1,234,567 (12.34%)  file:function [object]"
        std::size_t close = line.find(")  ");
        if (close == std::string::npos || line.find("PROGRAM TOTALS") != std::string::npos) continue;
        std::string number;
        // Only digits before the bracket are kept, so "1,234,567 (12.34%)" gives "1234567" and the
        // percentage adds nothing.
        for (char c : line.substr(0, line.find('(')))
            if (c >= '0' && c <= '9') number += c;
        if (number.empty()) continue;
        std::string name = line.substr(close + 3);
        // With the object cut off, the same function listed for two objects falls under one name,
        // and its counts are added below.
        if (std::size_t object = name.rfind(" ["); object != std::string::npos) name.resize(object);
        out[name] += std::stod(number);
    }
    return out;
}

// Sorts its own copy. {3, 1, 2} gives 2, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and no values give
// 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool live_session::supported() {
    std::ifstream in("/proc/self/syscall");
    std::string first;
    return bool(in >> first);
}

live_session::live_session(const std::vector<std::string>& arguments, const fs::path& folder,
                           const std::vector<std::pair<std::string, std::string>>& environment) {
    int pipe_ends[2];
    // Close-on-exec keeps the write end out of every child; one holding it would never see end of
    // input after `finish` closes ours. The `dup2` onto descriptor 0 does not carry the flag over.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
    pid_ = start_child(arguments, folder, environment, pipe_ends[0]);
    input_ = pipe_ends[1];
    unread_probe_ = pipe_ends[0];
    syscall_file_ = "/proc/" + std::to_string(pid_) + "/syscall";
}

live_session::~live_session() {
    // A stored exit code means the child was already waited for, and its id may by now belong to
    // another process.
    if (pid_ > 0 && !exit_code_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) ::close(input_);
    if (unread_probe_ >= 0) ::close(unread_probe_);
}

// Sleeping in read(0, ...) (system call 0 on fd 0) with the pipe empty.
bool live_session::waiting_for_input() {
    int unread = 0;
    // The pipe must be checked before the system call. The other way round, a program seen asleep
    // could wake and empty the pipe in between, and would pass for waiting while it works on the
    // lines.
    if (::ioctl(unread_probe_, FIONREAD, &unread) != 0 || unread > 0) return false;
    std::ifstream in(syscall_file_);
    std::string call, fd;
    if (!(in >> call)) {
        unseen_ = true;
        return false;
    }
    // The file holds the call number and then its arguments in hexadecimal, such as "0 0x0 ..."; a
    // process that is not blocked shows "running" and fails the first test.
    return call == "0" && in >> fd && fd == "0x0";
}

std::optional<double> live_session::feed(const std::string& lines, double limit_seconds) {
    if (pid_ <= 0 || exit_code_) return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    // A write may take only part of the text, so the rest is offered again.
    for (std::size_t done = 0; done < lines.size();) {
        ssize_t n = ::write(input_, lines.data() + done, lines.size() - done);
        if (n <= 0) return std::nullopt;
        done += std::size_t(n);
    }
    // Polls without sleeping, so no pause is added to the measured time, at the cost of a busy
    // core. Running into the limit leaves the program alive.
    for (;;) {
        if (waiting_for_input()) return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (unseen_) return std::nullopt;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child can be waited for only once, so the code is kept for `ended` and `finish`.
            exit_code_ = exit_code_of(status);
            return std::nullopt;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limit_seconds)
            return std::nullopt;
    }
}

bool live_session::ended() {
    int status = 0;
    if (!exit_code_ && pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) exit_code_ = exit_code_of(status);
    return exit_code_.has_value();
}

int live_session::finish() {
    if (pid_ <= 0) return -1;
    // Closing comes before waiting: a program reading to the end of its input would otherwise
    // never exit. The -1 keeps the destructor from closing the descriptor again.
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
    if (!exit_code_) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0) {}
        exit_code_ = exit_code_of(status);
    }
    return *exit_code_;
}

}  // namespace browsing
