#pragma once
// Runs a real program (korvane, or another host program such as the window
// services' test program) headless on drives in a temporary folder, with a
// session script given as text, and hands back what came of it: the exit
// code, standard error and output, every dump as JSON and every snap as an
// image, read after the program ended.
//
//     sessions::session s;
//     s.put_file('C', "LETTERS/BANK.TXT", "Dear Sir");
//     sessions::outcome out = s.run("click 20 30 2\nsnap open.png\ndump open.json\n");
//     EXPECT_EQ(out.exit_code, 0);
//     EXPECT_EQ(out.dump("open.json")["windows"].size(), 1);
//     EXPECT_EQ(out.frame("open.png").pixel(20, 30), sessions::black);
//
// `snap` and `dump` lines with a plain file name write into the session's
// own output folder (the program runs there), so tests stay apart.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <ostream>

#include "host/display/png_file.h"

namespace host {
// Test messages show colours as (r, g, b).
inline void PrintTo(const rgb& c, std::ostream* out) {
    *out << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ')';
}
}  // namespace host

namespace sessions {

using host::rgb;
using host::rgb_image;

// Colours of the screen as frames show them (colour indices 0 to 9).
inline constexpr rgb white{255, 255, 255}, black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255},
    cyan{0, 255, 255}, yellow{255, 255, 0}, magenta{255, 0, 255}, light_grey{192, 192, 192}, dark_grey{128, 128, 128};

// The programs the build made.
std::filesystem::path korvane_path();
std::filesystem::path testapp_path();

// A file's bytes; empty when it cannot be read.
std::string read_whole(const std::filesystem::path& p);

struct box {
    int x = 0, y = 0, w = 0, h = 0;
};

// Reading dumps: the middle of an [x, y, w, h] rectangle as "X Y", for a
// script line; the object numbered so in a list of dumped objects (menu
// items, tree), or null; the object of a dump's tree labelled so (an icon),
// or null; and the texts of the dialog or alert on screen, each followed
// by "|" (empty when none is shown).
std::string centre_of(const nlohmann::json& rect);
const nlohmann::json* object_numbered(const nlohmann::json& list, int object);
const nlohmann::json* labelled(const nlohmann::json& dump, const std::string& label);
// Script lines that open menu title `title` of a dump's "menu" and choose
// its item `item`; a comment line when the menu lacks either.
std::string choose_in_menu(const nlohmann::json& menu, int title, int item);
// The labels of the selected objects of a dump, and the titles of its windows.
std::set<std::string> selected_labels(const nlohmann::json& dump);
std::set<std::string> window_titles(const nlohmann::json& dump);
std::string dialog_text(const nlohmann::json& dump);
// The texts of the dump's dialog when it is an alert, else "<no alert>".
std::string alert_text(const nlohmann::json& dump);

// Pixel probes of a frame.
struct frame_probe {
    rgb_image image;

    bool valid() const { return image.width > 0; }
    rgb pixel(int x, int y) const { return image.pixel(x, y); }
    // Pixels inside `area` (cut to the frame) that have, or lack, colour `c`.
    int count(const box& area, const rgb& c) const;
    int count_other(const box& area, const rgb& c) const { return area_size(area) - count(area, c); }
    int area_size(const box& area) const;
    // The first row (from the top) of `area` holding a pixel of colour `c`, or -1.
    int first_row_with(const box& area, const rgb& c) const;
    // Empty when both frames are the same size and every pixel is equal;
    // otherwise how many differ and where the first one is.
    std::string differences(const frame_probe& other) const;
};

struct outcome {
    int exit_code = -1;  // -1: killed (it ran past the time limit or died of a signal)
    bool timed_out = false;
    std::string error_text;                       // standard error
    std::string output_text;                      // standard output
    std::map<std::string, nlohmann::json> dumps;  // by the name the script gave
    std::map<std::string, frame_probe> frames;
    std::vector<std::string> dump_order, frame_order;

    // The dump or frame named so; an empty JSON / invalid probe if the
    // program did not write it (the test then fails on what it reads).
    const nlohmann::json& dump(const std::string& name) const;
    const frame_probe& frame(const std::string& name) const;
    // A short account for assertion messages: exit code and standard error.
    std::string summary() const;
};

// A program started and not yet waited for (a real window the test drives
// from outside). Killed when dropped while it still runs.
class running_program {
public:
    running_program() = default;
    running_program(int pid, std::filesystem::path error_file) : pid_(pid), error_file_(std::move(error_file)) {}
    running_program(running_program&& other) noexcept;
    running_program& operator=(running_program&& other) noexcept;
    ~running_program();

    bool running();
    // The exit code once it ended within `limit`; -1 when it died of a
    // signal; nothing when it still runs.
    std::optional<int> wait(std::chrono::milliseconds limit);
    void kill();
    std::string error_text() const;

private:
    int pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path error_file_;
};

// A program run headless whose script the test writes as it goes (the
// program reads it from its standard input, `--script -`), so the test can
// change the drives on the host between lines. Killed when dropped.
class scripted_run {
public:
    scripted_run(running_program program, int script_fd, std::filesystem::path output);
    scripted_run(scripted_run&&) noexcept;
    ~scripted_run();

    // Sends script lines (each ended by a newline).
    void send(const std::string& lines);
    // Sends "dump NAME" and waits until the program has written it; an
    // empty JSON when it did not within the time limit.
    nlohmann::json dump(const std::string& name);
    // Ends the script and waits for the program: its exit code, -1 when
    // it had to be killed.
    int finish();
    std::string error_text() const { return program_.error_text(); }
    // Whether the program still runs; killing it (SIGKILL), as a crash or
    // a power loss would end it.
    bool running() { return program_.running(); }
    void kill() { program_.kill(); }

private:
    running_program program_;
    int script_fd_ = -1;
    std::filesystem::path output_;
};

class session {
public:
    // A temporary folder with drive C: (empty); removed with the session.
    // `program` defaults to korvane.
    explicit session(std::filesystem::path program = korvane_path());
    ~session();
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // Adds a diskette drive A: (empty), with an optional volume label.
    void add_diskette(const std::string& label = {});
    // Adds drive A: as the disk image `image` (a file the test made).
    void add_diskette_image(const std::filesystem::path& image) { diskette_image_ = image; }
    // A file or folder (a path ending in '/') on drive `letter`, below its
    // root, with '/' between folders.
    void put_file(char letter, const std::string& path, const std::string& bytes = {});
    void make_folder(char letter, const std::string& path);

    // A file in the session's folder outside every drive (a settings file,
    // a script given by path); its path.
    std::filesystem::path put_scratch_file(const std::string& name, const std::string& bytes);

    // The host folder of a drive, to look at files after a run.
    std::filesystem::path drive_folder(char letter) const;
    // XDG_DATA_HOME of the program: its spool folder lies below.
    std::filesystem::path data_folder() const { return root_ / "home"; }
    // Where the last run wrote its snaps and dumps (each run has its own).
    std::filesystem::path output_folder() const;
    std::optional<std::string> read_file(char letter, const std::string& path) const;
    // A file below data_folder() (the sample drives, say), if it is there.
    std::optional<std::string> read_data_file(const std::filesystem::path& below) const;

    // Runs and windows start with no --drive options, as on a machine where
    // korvane never ran: the program makes its sample drives below
    // data_folder() (a temporary folder like the rest of the session), and
    // the drives of put_file and add_diskette are not given to it.
    bool sample_drives = false;

    // Options given to every run besides the drives, --headless and --script.
    std::vector<std::string> options;
    // Variables set for every run on top of the session's own (PATH, say).
    std::vector<std::pair<std::string, std::string>> environment;
    // Variables removed for every run after those are set (DISPLAY, say).
    std::vector<std::string> unset_environment;
    // A command every run starts under, its program a full path: the
    // program's own command line follows its words.
    std::vector<std::string> wrapper;
    std::chrono::seconds time_limit{60};

    // Runs the program once with `script` and collects what it wrote.
    outcome run(const std::string& script);

    // Starts the program headless on the drives with a script written as
    // the test goes (scripted_run).
    scripted_run start_script();

    // Runs the program with exactly these arguments (no drives, no script
    // added), for checks of the command line.
    outcome run_with_arguments(const std::vector<std::string>& arguments);

    // Starts the program with these arguments plus the drives (none with
    // sample_drives), without --headless: a real window on the X display of
    // `environment`'s DISPLAY.
    // `environment` is added to the usual one of a session.
    running_program start_window(const std::vector<std::string>& arguments,
                                 const std::vector<std::pair<std::string, std::string>>& environment);

private:
    std::vector<std::string> drive_arguments() const;
    // `script_in`: the read end of the script's pipe as standard input, or
    // -1 for none (/dev/null).
    int spawn(const std::vector<std::string>& arguments,
              const std::vector<std::pair<std::string, std::string>>& environment, int script_in = -1);
    outcome launch(const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& files);

    std::filesystem::path program_;
    std::filesystem::path root_;
    bool diskette_ = false;
    std::filesystem::path diskette_image_;
    std::string diskette_label_;
    int runs_ = 0;
};

}  // namespace sessions
