/*
 * Starts the real program with drives and settings in a temporary folder and gathers what it
 * leaves behind. A whole script goes through run() and launch(), which wait for the end and read
 * its dumps and pictures into an outcome; start_script() feeds lines to a live program over a
 * pipe, and start_window() lets it open a window. All of them start the child in spawn(), which
 * raises the run count that names the output folder. running_program owns the child and kills it
 * if it is still there when dropped. The helpers above them look up objects in dumps and count
 * pixels.
 */
#include "tests/sessions/session_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "host/display/session_script.h"

namespace sessions {

namespace fs = std::filesystem;

// Both paths are fixed when the tests are compiled, so nothing is searched for at run time.
std::filesystem::path korvane_path() { return KORVANE_PATH; }
std::filesystem::path testapp_path() { return KORVANE_TESTAPP_PATH; }

// ------------------------------------------------------------ probes

int frame_probe::area_size(const box& a) const {
    // Only the part inside the picture counts: {-5, 0, 20, 10} gives 15 * 10 = 150. Both sides are
    // tested before multiplying, as a box outside on both axes would give two negative lengths and
    // a positive product.
    int x1 = std::max(a.x, 0), y1 = std::max(a.y, 0);
    int x2 = std::min(a.x + a.w, image.width), y2 = std::min(a.y + a.h, image.height);
    return x2 > x1 && y2 > y1 ? (x2 - x1) * (y2 - y1) : 0;
}

int frame_probe::count(const box& a, const rgb& c) const {
    // Clipped the same way as area_size(), so the result is never larger than it and the two can
    // be set against each other.
    int n = 0;
    for (int y = std::max(a.y, 0); y < std::min(a.y + a.h, image.height); ++y)
        for (int x = std::max(a.x, 0); x < std::min(a.x + a.w, image.width); ++x) n += image.pixel(x, y) == c;
    return n;
}

int frame_probe::first_row_with(const box& a, const rgb& c) const {
    // Goes from the top down and stops at the first match. The row is counted from the top of the
    // picture, not of the box, and -1 means the colour is not there.
    for (int y = std::max(a.y, 0); y < std::min(a.y + a.h, image.height); ++y)
        for (int x = std::max(a.x, 0); x < std::min(a.x + a.w, image.width); ++x)
            if (image.pixel(x, y) == c) return y;
    return -1;
}

// An empty string means that the two pictures are the same. Sizes are compared first, so the pixel
// loop can use one set of bounds for both.
std::string frame_probe::differences(const frame_probe& other) const {
    if (image.width != other.image.width || image.height != other.image.height)
        return std::to_string(image.width) + "x" + std::to_string(image.height) + " against " +
               std::to_string(other.image.width) + "x" + std::to_string(other.image.height);
    int count = 0, first_x = -1, first_y = -1;
    // The counter is reached only for pixels that differ, so it is 0 just once and the place is
    // kept for the first one, row by row from the top.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!(image.pixel(x, y) == other.image.pixel(x, y)) && count++ == 0) first_x = x, first_y = y;
    if (count == 0) return {};
    auto text = [](const rgb& c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    };
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first_x) + ", " +
           std::to_string(first_y) + "): " + text(image.pixel(first_x, first_y)) + " against " +
           text(other.image.pixel(first_x, first_y));
}

const nlohmann::json& outcome::dump(const std::string& name) const {
    // A dump that was never written comes back as null, which is_null() and is_object() can test;
    // asking it for a key with [] throws. The reference is good as long as the outcome lives.
    static const nlohmann::json none;
    auto it = dumps.find(name);
    return it == dumps.end() ? none : it->second;
}

// A picture that is missing or could not be read gives an empty probe instead of an error.
const frame_probe& outcome::frame(const std::string& name) const {
    static const frame_probe none;
    auto it = frames.find(name);
    return it == frames.end() ? none : it->second;
}

std::string outcome::summary() const {
    // After a time-out there is no exit code to tell, so it is left out.
    std::string s = timed_out ? "ran past its time limit" : "exit code " + std::to_string(exit_code);
    if (!error_text.empty()) s += "; standard error:\n" + error_text;
    return s;
}

std::string read_whole(const fs::path& p) {
    // A file that cannot be opened gives an empty string, the same as an empty file. Where the
    // difference matters, read_if_there() is used.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string centre_of(const nlohmann::json& rect) {
    // Halves are cut off: {10, 20, 65, 41} gives 10 + 32 and 20 + 20, so "42 40".
    int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
    return std::to_string(x + w / 2) + " " + std::to_string(y + h / 2);
}

// Searches by the "object" field, as the place in the list need not match the number. The pointer
// leads into the list and ends with it.
const nlohmann::json* object_numbered(const nlohmann::json& list, int object) {
    for (const nlohmann::json& o : list)
        if (o["object"] == object) return &o;
    return nullptr;
}

const nlohmann::json* labelled(const nlohmann::json& dump, const std::string& label) {
    // A null dump has no "tree" either, so a dump that was never written gives nullptr here.
    if (!dump.contains("tree")) return nullptr;
    for (const nlohmann::json& o : dump["tree"])
        if (o.contains("label") && o["label"] == label) return &o;
    return nullptr;
}

// The title is only moved onto, and the click goes to the item; the move has to come first,
// because it drops the menu down.
std::string choose_in_menu(const nlohmann::json& menu, int title, int item) {
    const nlohmann::json* t = object_numbered(menu["titles"], title);
    const nlohmann::json* i = object_numbered(menu["items"], item);
    if (!t || !i) return "# no such menu object\n";
    return "move " + centre_of((*t)["rect"]) + "\nclick " + centre_of((*i)["rect"]) + "\n";
}

// A set, so two selected objects with the same label count as one, and selected objects without a
// label do not show up.
std::set<std::string> selected_labels(const nlohmann::json& dump) {
    std::set<std::string> out;
    if (!dump.contains("tree")) return out;
    for (const nlohmann::json& o : dump["tree"])
        if ((o["state"].get<int>() & 1) && o.contains("label")) out.insert(o["label"].get<std::string>());
    return out;
}

// Two windows on the same folder give one entry, so the number of windows has to be checked
// elsewhere.
std::set<std::string> window_titles(const nlohmann::json& dump) {
    std::set<std::string> out;
    if (!dump.contains("windows")) return out;
    for (const nlohmann::json& w : dump["windows"]) out.insert(w["title"].get<std::string>());
    return out;
}

// Each text ends in "|", as in "Stop|OK|", which keeps a search from matching across two
// neighbouring objects.
std::string dialog_text(const nlohmann::json& dump) {
    std::string all;
    if (!dump.contains("dialog") || !dump["dialog"].is_object()) return all;
    for (const nlohmann::json& o : dump["dialog"]["objects"])
        if (o.contains("text") && o["text"].is_string()) all += o["text"].get<std::string>() + "|";
    return all;
}

// A box of another kind counts as no alert. The fixed answer sets that case apart from an alert
// without any text.
std::string alert_text(const nlohmann::json& dump) {
    if (!dump.contains("dialog") || !dump["dialog"].is_object() || dump["dialog"]["kind"] != "alert")
        return "<no alert>";
    return dialog_text(dump);
}

// ------------------------------------------------------------ the session

namespace {

// create_directory() gives true only if it made the folder itself, so a name already in use leads
// to another try with a new random number and two sessions never share a folder. After 100 tries
// it gives up.
fs::path fresh_folder() {
    std::random_device random;
    fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = base / ("korvane-session-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::error_code ec;
        if (fs::create_directory(p, ec)) return p;
    }
    throw std::runtime_error("cannot make a temporary folder for a session");
}

void write_whole(const fs::path& p, const std::string& bytes) {
    // Makes the folders on the way, so callers can give a path such as "LETTERS/BANK.TXT" at once.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

// C and the home folder exist before the first run, so tests can put files there right away.
session::session(fs::path program) : program_(std::move(program)), root_(fresh_folder()) {
    fs::create_directories(root_ / "C");
    fs::create_directories(root_ / "home");
}

// Setting KORVANE_KEEP_SESSIONS, to whatever value, leaves the folder behind to be looked at.
// Failures to delete go into ec, as a destructor must not throw.
session::~session() {
    std::error_code ec;
    if (!std::getenv("KORVANE_KEEP_SESSIONS")) fs::remove_all(root_, ec);
}

// Changes nothing in a program that is already running: drive_arguments() reads these fields at
// the next start.
void session::add_diskette(const std::string& label) {
    diskette_ = true;
    diskette_label_ = label;
    fs::create_directories(root_ / "A");
}

fs::path session::drive_folder(char letter) const { return root_ / std::string(1, letter); }

// Numbered by the runs started so far, so it always means the latest one: "out-1" after the first
// run, "out-2" after the second.
fs::path session::output_folder() const { return root_ / ("out-" + std::to_string(runs_)); }

void session::put_file(char letter, const std::string& path, const std::string& bytes) {
    // A path that ends in "/" stands for an empty folder, and the bytes are then not used.
    if (!path.empty() && path.back() == '/') return make_folder(letter, path);
    write_whole(drive_folder(letter) / path, bytes);
}

// Lies beside the drive folders, so the program does not see it on a drive; the host path is
// returned for use as an argument.
fs::path session::put_scratch_file(const std::string& name, const std::string& bytes) {
    fs::path p = root_ / "scratch" / name;
    write_whole(p, bytes);
    return p;
}

void session::make_folder(char letter, const std::string& path) { fs::create_directories(drive_folder(letter) / path); }

namespace {

// Nothing when the file is missing, an empty string when it is there but empty.
std::optional<std::string> read_if_there(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return read_whole(p);
}

}  // namespace

std::optional<std::string> session::read_file(char letter, const std::string& path) const {
    return read_if_there(drive_folder(letter) / path);
}

std::optional<std::string> session::read_data_file(const fs::path& below) const {
    return read_if_there(data_folder() / below);
}

std::vector<std::string> session::drive_arguments() const {
    // With the sample drives the program gets no --drive at all and sets up its own.
    if (sample_drives) return {};
    std::vector<std::string> arguments{"--drive", "C=" + drive_folder('C').string()};
    if (!diskette_image_.empty()) {
        arguments.push_back("--drive");
        arguments.push_back("A=" + diskette_image_.string());
    }
    if (diskette_) {
        arguments.push_back("--drive");
        arguments.push_back("A=" + drive_folder('A').string() + ",diskette");
        if (!diskette_label_.empty()) {
            arguments.push_back("--label");
            arguments.push_back("A=" + diskette_label_);
        }
    }
    return arguments;
}

outcome session::run(const std::string& script) {
    std::vector<std::string> arguments = drive_arguments();
    arguments.insert(arguments.end(), options.begin(), options.end());
    // Counts one ahead, because spawn() raises runs_ only later; script-2.txt thus belongs to
    // out-2.
    fs::path script_file = root_ / ("script-" + std::to_string(runs_ + 1) + ".txt");
    write_whole(script_file, script);
    arguments.insert(arguments.end(), {"--headless", "--script", script_file.string()});

    // The files the script writes, in its order.
    std::vector<std::pair<std::string, std::string>> files;
    // Read with the program's own parser, so the names found here are the ones the program will
    // use. Lines without an action are passed over.
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        host::script_line parsed = host::parse_script_line(line);
        if (!parsed.action) continue;
        if (parsed.action->what == host::script_action::kind::snap) files.emplace_back("snap", parsed.action->text);
        if (parsed.action->what == host::script_action::kind::dump) files.emplace_back("dump", parsed.action->text);
    }
    return launch(arguments, files);
}

// Adds no drives, options or script, so the outcome has just the exit code and the two texts.
outcome session::run_with_arguments(const std::vector<std::string>& arguments) { return launch(arguments, {}); }

// Starts the program in the next output folder with its standard error and
// output in files there; the child's process id.
int session::spawn(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment, int script_in) {
    // Comes before output_folder(), which is named after this count; otherwise the run would write
    // into the folder of the one before.
    ++runs_;
    fs::path out = output_folder();
    fs::create_directories(out);
    fs::path error_file = out / "stderr.txt", output_file = out / "stdout.txt";

    // With a wrapper set, its program is the one started and gets ours as an argument. execv()
    // does not search PATH, so the first entry has to be a path.
    std::vector<std::string> argv_text = wrapper;
    argv_text.push_back(program_.string());
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    // These pointers lead into argv_text, which must not change from here on.
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = (root_ / "home").string();

    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start " + program_.string());
    // Every way out of the child is _exit(), so the destructors of the copied test process, among
    // them the one that deletes the session's folder, do not run here. 127 stands for a child that
    // could not be started.
    if (child == 0) {
        // The child: its own folder, no window, no sound, and data,
        // configuration, cache and state folders of its own so the user's sample
        // drives, settings and kept fonts are never touched.
        if (::chdir(out.c_str()) != 0) ::_exit(127);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Later settings win: these replace the ones above, and a name listed in unset_environment
        // is gone even if it was set here.
        for (auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
        for (auto& name : unset_environment) ::unsetenv(name.c_str());
        // Without a pipe the child reads from /dev/null, so it cannot wait for input on the
        // terminal of the test.
        int in = script_in >= 0 ? script_in : ::open("/dev/null", O_RDONLY);
        int err = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int std_out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || std_out < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(std_out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

running_program session::start_window(const std::vector<std::string>& arguments,
                                      const std::vector<std::pair<std::string, std::string>>& environment) {
    std::vector<std::string> all = drive_arguments();
    all.insert(all.end(), arguments.begin(), arguments.end());
    // x11 goes after the session's own settings and before the caller's, so it replaces the dummy
    // driver but the caller can still choose another. The member needs this->, as the parameter
    // has the same name. The session's options are not added on this path.
    std::vector<std::pair<std::string, std::string>> env = this->environment;
    env.emplace_back("SDL_VIDEODRIVER", "x11");
    env.insert(env.end(), environment.begin(), environment.end());
    int pid = spawn(all, env);
    return running_program(pid, output_folder() / "stderr.txt");
}

scripted_run session::start_script() {
    std::vector<std::string> arguments = drive_arguments();
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"--headless", "--script", "-"});
    int pipe_ends[2];
    // Close-on-exec keeps the child from holding the write end of its own pipe, with which it
    // would never see the script end. The copy that dup2() puts at standard input does not carry
    // the flag and stays open.
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make the script's pipe");
    int pid = spawn(arguments, environment, pipe_ends[0]);
    ::close(pipe_ends[0]);
    return scripted_run(running_program(pid, output_folder() / "stderr.txt"), pipe_ends[1], output_folder());
}

scripted_run::scripted_run(running_program program, int script_fd, fs::path output)
    : program_(std::move(program)), script_fd_(script_fd), output_(std::move(output)) {}

// Leaves -1 behind, so only one of the two objects closes the pipe.
scripted_run::scripted_run(scripted_run&& other) noexcept
    : program_(std::move(other.program_)),
      script_fd_(std::exchange(other.script_fd_, -1)),
      output_(std::move(other.output_)) {}

// The program is dropped after this and killed if it still runs. Call finish() first to let it end
// by itself.
scripted_run::~scripted_run() {
    if (script_fd_ >= 0) ::close(script_fd_);
}

void scripted_run::send(const std::string& lines) {
    // write() may take only part of the text, so it goes on from where it stopped. Once finish()
    // has closed the pipe this does nothing.
    for (std::size_t done = 0; script_fd_ >= 0 && done < lines.size();) {
        ssize_t n = ::write(script_fd_, lines.data() + done, lines.size() - done);
        if (n <= 0) return;  // the program has ended
        done += std::size_t(n);
    }
}

nlohmann::json scripted_run::dump(const std::string& name) {
    // An old file of the same name is removed before the request, so a file found afterwards must
    // be the new one.
    fs::path p = output_ / name;
    std::error_code ec;
    fs::remove(p, ec);
    send("dump " + name + "\n");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Gives null if the program ends or 30 seconds pass without the file.
    while (!fs::is_regular_file(p, ec)) {
        if (std::chrono::steady_clock::now() >= deadline || !program_.running()) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Text that is not valid JSON gives a discarded value and no exception.
    return nlohmann::json::parse(read_whole(p), nullptr, false);
}

int scripted_run::finish() {
    // Closing the pipe is what ends the script; it has to come before the wait, or the program
    // would go on waiting for lines until the limit.
    if (script_fd_ >= 0) ::close(std::exchange(script_fd_, -1));
    std::optional<int> code = program_.wait(std::chrono::seconds(30));
    if (!code) program_.kill();
    return code.value_or(-1);
}

outcome session::launch(const std::vector<std::string>& arguments,
                        const std::vector<std::pair<std::string, std::string>>& files) {
    outcome result;
    running_program child(spawn(arguments, environment), output_folder() / "stderr.txt");
    fs::path out = output_folder();
    // On a time-out the child is killed and waited for, so it has stopped writing before its files
    // are read.
    std::optional<int> code = child.wait(std::chrono::duration_cast<std::chrono::milliseconds>(time_limit));
    if (!code) {
        child.kill();
        result.timed_out = true;
    } else {
        result.exit_code = *code;
    }
    // Read after a time-out too, since the text may tell where the program got stuck.
    result.error_text = read_whole(out / "stderr.txt");
    result.output_text = read_whole(out / "stdout.txt");

    for (auto& [kind, name] : files) {
        // Relative names are meant from the output folder, which is where the child was started.
        // The map is keyed by the name as the script wrote it.
        fs::path p = fs::path(name).is_absolute() ? fs::path(name) : out / name;
        std::error_code ec;
        // A file the program never got to is left out, and outcome::dump() then answers null for
        // it.
        if (!fs::is_regular_file(p, ec)) continue;
        if (kind == "dump") {
            result.dumps[name] = nlohmann::json::parse(read_whole(p), nullptr, false);
            result.dump_order.push_back(name);
        } else {
            frame_probe probe;
            // A picture that cannot be read is left out of both frames and frame_order.
            if (host::read_png(p, probe.image)) {
                result.frames[name] = std::move(probe);
                result.frame_order.push_back(name);
            }
        }
    }
    return result;
}

// ------------------------------------------------------------ a running program

running_program::running_program(running_program&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), status_(other.status_), error_file_(std::move(other.error_file_)) {}

// The child held so far is ended first, or nothing would be left to wait for it. Without the
// check, assigning an object to itself would kill its own child.
running_program& running_program::operator=(running_program&& other) noexcept {
    if (this != &other) {
        kill();
        pid_ = std::exchange(other.pid_, -1);
        status_ = other.status_;
        error_file_ = std::move(other.error_file_);
    }
    return *this;
}

running_program::~running_program() { kill(); }

// The result is kept, since a child can be waited for only once; later calls get the same answer
// at once. Nothing comes back if the limit passes or there is no child.
std::optional<int> running_program::wait(std::chrono::milliseconds limit) {
    if (status_) return status_;
    if (pid_ < 0) return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG makes this return 0 while the child runs. The check comes before the deadline,
        // so a limit of 0 still looks once.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // A child ended by a signal has no exit code and counts as -1.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // The system may give the number to another process from now on, so it must not be
            // used for a signal again.
            pid_ = -1;
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Looking also collects a child that has ended; its status is kept for the next wait().
bool running_program::running() { return pid_ >= 0 && !wait(std::chrono::milliseconds(0)); }

// Does nothing once the child has been collected, so it can be called again and from the
// destructor.
void running_program::kill() {
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    // SIGKILL cannot be caught, so waiting without a limit is fine here, and it keeps the dead
    // child from staying in the process table.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = -1;
    pid_ = -1;
}

// Can be asked while the program runs and then gives what has been written so far.
std::string running_program::error_text() const { return read_whole(error_file_); }

}  // namespace sessions
