/*
 * Runs korvane inside a temporary folder tree that the constructor makes and the destructor
 * removes. The data and home folders are shared by the runs of one object, so a later run starts
 * from what an earlier one left, while each run works in a folder run-N of its own. spawn counts
 * runs_ up and makes that folder; its callers then build the same path from runs_, so no second
 * spawn may come between. A headless run is also waited for, and the pictures and dumps named in
 * its script are read back.
 */
#include "tests/e2e/fresh_machine.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "host/display/session_script.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

fresh_machine::fresh_machine() {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
        fs::path p = fs::temp_directory_path() /
                     ("korvane-fresh-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::error_code ec;
        // create_directory returns false for a folder that exists already, so a name in use is not
        // taken over; the next round draws another number.
        if (fs::create_directory(p, ec)) root_ = p;
    }
    if (root_.empty()) throw std::runtime_error("cannot make a temporary folder for a fresh machine");
    data_ = root_ / "data";
    fs::create_directories(data_);
}

fresh_machine::~fresh_machine() {
    // With an error code remove_all does not throw on a file it cannot delete, which in a
    // destructor would end the test program.
    std::error_code ec;
    if (!std::getenv("KORVANE_KEEP_SESSIONS")) fs::remove_all(root_, ec);
}

std::optional<std::string> fresh_machine::read(const fs::path& below) const {
    std::error_code ec;
    if (!fs::is_regular_file(data_ / below, ec)) return std::nullopt;
    return read_whole(data_ / below);
}

// Starts korvane in a folder of its own for this run (snaps land there),
// with standard error and output in files there.
int fresh_machine::spawn(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& env) {
    fs::path program = sessions::korvane_path();
    if (program.empty()) throw std::runtime_error("korvane is not built");
    fs::path out = root_ / ("run-" + std::to_string(++runs_));
    fs::create_directories(out);
    std::vector<std::string> argv_text{program.string()};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of argv_text, so it must not grow or change before
    // execv.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string data = data_.string(), home = (root_ / "home").string(), err = (out / "stderr.txt").string(),
                std_out = (out / "stdout.txt").string();
    fs::create_directories(root_ / "home");

    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start korvane");
    if (child == 0) {
        // The child leaves by _exit, so the parent's exit handlers and unflushed output are not
        // run a second time in the copy.
        if (::chdir(out.c_str()) != 0) ::_exit(127);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Set last and with overwriting on, so a caller's value wins over the defaults above.
        for (auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        int in = ::open("/dev/null", O_RDONLY);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int o = ::open(std_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || e < 0 || o < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // A failed execv is not seen here: the child then ends with exit code 127.
    return child;
}

sessions::running_program fresh_machine::start_window(const std::vector<std::string>& arguments,
                                                      const std::string& display) {
    int pid = spawn(arguments, {{"DISPLAY", display}, {"SDL_VIDEODRIVER", "x11"}});
    return sessions::running_program(pid, root_ / ("run-" + std::to_string(runs_)) / "stderr.txt");
}

sessions::outcome fresh_machine::run_headless(const std::string& script) {
    // spawn has not counted this run yet, hence the + 1: script-1.txt belongs to run-1.
    fs::path script_file = root_ / ("script-" + std::to_string(runs_ + 1) + ".txt");
    {
        // The inner block closes the stream, so the whole script is on disk before the child
        // starts.
        std::ofstream out(script_file, std::ios::binary);
        out << script;
    }
    sessions::outcome result;
    int pid = spawn({"--headless", "--script", script_file.string()}, {{"SDL_VIDEODRIVER", "dummy"}});
    fs::path out = root_ / ("run-" + std::to_string(runs_));
    sessions::running_program child(pid, out / "stderr.txt");
    std::optional<int> code = child.wait(std::chrono::seconds(60));
    if (!code) {
        child.kill();
        result.timed_out = true;
    } else {
        result.exit_code = *code;
    }
    result.error_text = read_whole(out / "stderr.txt");
    result.output_text = read_whole(out / "stdout.txt");
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        host::script_line parsed = host::parse_script_line(line);
        if (!parsed.action) continue;
        fs::path file = out / parsed.action->text;
        if (parsed.action->what == host::script_action::kind::snap) {
            sessions::frame_probe probe;
            if (host::read_png(file, probe.image)) result.frames[parsed.action->text] = std::move(probe);
        } else if (parsed.action->what == host::script_action::kind::dump) {
            // With exceptions off, a missing or broken dump is stored as a discarded value; an
            // unreadable picture above gets no entry at all.
            result.dumps[parsed.action->text] = nlohmann::json::parse(read_whole(file), nullptr, false);
        }
    }
    return result;
}

}  // namespace e2e
