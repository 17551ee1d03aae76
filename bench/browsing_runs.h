#pragma once
// Whole runs of a program, for benchmarks that drive the real korvane from
// outside: one run timed on the wall clock, or counted in instructions under
// callgrind, and the median of a series.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace browsing {

struct run_result {
    int exit_code = -1;  // -1: died of a signal or could not start
    double seconds = 0;  // wall time from the start to the exit
};

// Runs `arguments` (the program first) in `folder` with `environment` added
// to this process's, its output and errors into files there; waits for it.
run_result run_program(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                       const std::vector<std::pair<std::string, std::string>>& environment);

// The program's data, settings, cache and state folders, all in `home`: a
// run neither reads the user's settings nor writes the user's folders.
inline std::vector<std::pair<std::string, std::string>> own_user_folders(const std::filesystem::path& home) {
    return {{"XDG_DATA_HOME", home.string()},
            {"XDG_CONFIG_HOME", home.string()},
            {"XDG_CACHE_HOME", home.string()},
            {"XDG_STATE_HOME", home.string()}};
}

// The path of valgrind on PATH, or empty when it is not installed.
std::filesystem::path find_valgrind();

// Runs the same program under callgrind and reads the instruction total of
// its profile (the "totals:" or "summary:" line); nothing when the run
// failed or the profile holds no total.
std::optional<std::uint64_t> count_instructions(const std::filesystem::path& valgrind,
                                                const std::vector<std::string>& arguments,
                                                const std::filesystem::path& folder,
                                                const std::vector<std::pair<std::string, std::string>>& environment,
                                                const std::filesystem::path& profile);

// The instruction total of a callgrind profile file.
std::optional<std::uint64_t> profile_total(const std::filesystem::path& profile);

// Instructions by function (file:function) of a callgrind profile, as
// callgrind_annotate (found next to valgrind) lists them; empty when it
// cannot be run.
std::map<std::string, double> profile_functions(const std::filesystem::path& valgrind,
                                                const std::filesystem::path& profile);

double median(std::vector<double> values);

// A program reading its session script from a pipe as it goes (korvane
// with --script -), so the time from handing over a line to the moment the
// program waits for the next one can be taken inside one run: the program
// waits when it sleeps in a read of its standard input with nothing left
// unread in the pipe. That is seen in /proc, so it works on Linux only.
class live_session {
public:
    live_session(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const std::vector<std::pair<std::string, std::string>>& environment);
    ~live_session();
    live_session(const live_session&) = delete;
    live_session& operator=(const live_session&) = delete;

    // Whether this system shows what a process waits for.
    static bool supported();

    // Writes `lines` and waits until the program waits for input again:
    // the seconds from the write to then, or nothing when the program ended
    // first or did not come back within `limit_seconds`.
    std::optional<double> feed(const std::string& lines, double limit_seconds = 30);
    // Ends the script and waits for the program; its exit code (-1: killed).
    int finish();
    // Whether the program has ended, without waiting.
    bool ended();
    // Whether /proc would not say what the program waits for (no rights to
    // see it, say); `feed` then gives up at once.
    bool unseen() const { return unseen_; }

private:
    bool waiting_for_input();

    int pid_ = -1;
    int input_ = -1;         // the write end of the program's standard input
    int unread_probe_ = -1;  // a copy of the read end, to see what is unread
    std::string syscall_file_;
    std::optional<int> exit_code_;
    bool unseen_ = false;
};

}  // namespace browsing
