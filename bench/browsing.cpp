// Browsing in the real korvane, headless, from the press to the frame being
// complete: opening a folder of 400 entries, a one-row scroll, a page
// scroll, two full redraws of the same window and a rubber band, in the icon
// and the text view.
//
// Each action is a pair of session scripts, the same steps with and without
// the action at the end. Both runs start the program, do the same set-up and
// quit the same way, so their difference is the action alone: the press,
// every event it causes and the drawing until the program waits for input
// again. Instructions come from one pair under callgrind, wall time from the
// median of the pair's difference over repeated rounds, and a live time from
// inside one run: the program reads its script from a pipe, and the time
// runs from handing it the action's line until it waits for the next one.
// Each is printed against a 16.7 ms frame, and the scrolls against the full
// redraws.
//
//   bench_browsing [--runs N] [--no-callgrind] [--hot-spots] [--program PATH]
//
// --hot-spots also lists, for each action, the functions its instructions
// go to (callgrind_annotate of both runs of the pair).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/browsing_runs.h"
#include "bench/desktop_dumps.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int entry_count = 400;
constexpr int frame_box = 19;  // title bar height and scroll column width on 640 x 480
constexpr double frame_ms = 16.7;

struct area {
    int x = 0, y = 0, w = 0, h = 0;
    area() = default;
    explicit area(const json& r) : x(r[0]), y(r[1]), w(r[2]), h(r[3]) {}
};

std::string point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string centre(const area& a) { return point(a.x + a.w / 2, a.y + a.h / 2); }

// A temporary drive C: with the folder MANY of 400 files, the program's
// data folder and one output folder per run.
class bench_drive {
public:
    bench_drive() : root_(fs::temp_directory_path() / ("korvane-bench-browsing-" + std::to_string(::getpid()))) {
        fs::create_directories(root_ / "C" / "MANY");
        fs::create_directories(root_ / "home");
        static const char* extensions[] = {".TXT", ".COM", ".DOC", ".EXE", ".BAT"};
        for (int i = 0; i < entry_count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%04d%s", i, extensions[i % 5]);
            std::ofstream(root_ / "C" / "MANY" / name) << std::string(std::size_t(i * 37 % 2000), 'x');
        }
    }
    ~bench_drive() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path root() const { return root_; }
    std::vector<std::pair<std::string, std::string>> environment() const {
        return browsing::own_user_folders(root_ / "home");
    }

private:
    fs::path root_;
};

class driver {
public:
    driver(fs::path program, const bench_drive& drive) : program_(std::move(program)), drive_(drive) {}

    std::vector<std::string> arguments(const fs::path& script) const {
        return {program_.string(), "--drive",  "C=" + (drive_.root() / "C").string(),
                "--headless",      "--script", script.string()};
    }
    // Writes `script` to a file of its own; its path.
    fs::path script_file(const std::string& script) {
        fs::path p = drive_.root() / ("script-" + std::to_string(++scripts_) + ".txt");
        std::ofstream(p) << script;
        return p;
    }
    fs::path output_folder(const std::string& name) const { return drive_.root() / "out" / name; }

    // Runs `script` once, ending with a dump; that dump, or an error.
    std::optional<json> dump_after(const std::string& script, std::string& error) {
        const fs::path out = output_folder("check-" + std::to_string(scripts_ + 1));
        browsing::run_result r =
            browsing::run_program(arguments(script_file(script + "dump check.json\n")), out, drive_.environment());
        std::ifstream in(out / "check.json");
        if (r.exit_code != 0 || !in) {
            std::ifstream err(out / "stderr.txt");
            error = "the program " + std::string(in ? "" : "wrote no dump and ") + "ended with exit code " +
                    std::to_string(r.exit_code) + "; its errors:\n" +
                    std::string(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
            return std::nullopt;
        }
        json dump = json::parse(in, nullptr, false);
        if (dump.is_discarded() || !dump.is_object() || !dump["tree"].is_array() || !dump["windows"].is_array()) {
            error = "the program wrote a dump without its tree and windows";
            return std::nullopt;
        }
        return dump;
    }

    const bench_drive& drive() const { return drive_; }

private:
    fs::path program_;
    const bench_drive& drive_;
    int scripts_ = 0;
};

// Objects of the dump's tree inside a window, top to bottom, left to right.
std::vector<const json*> window_items(const json& dump) {
    std::vector<const json*> out;
    for (const json& o : dump["tree"])
        if (o["parent"].get<int>() >= 2 && o["parent"].get<int>() <= 5) out.push_back(&o);
    std::sort(out.begin(), out.end(), [](const json* a, const json* b) {
        area ra((*a)["rect"]), rb((*b)["rect"]);
        return ra.y != rb.y ? ra.y < rb.y : ra.x < rb.x;
    });
    return out;
}

using browsing::labelled;

int selected_count(const json& dump) {
    int n = 0;
    for (const json* o : window_items(dump)) n += ((*o)["state"].get<int>() & 1) != 0;
    return n;
}

struct action {
    std::string name, view;
    std::string base, with;                      // the pair of scripts
    std::string note;                            // what the check run found
    int times = 1;                               // repeats of the action in `with`
    std::string step;                            // the action's lines, `times` over at the end of `with`
    double pair_ms = 0;                          // median of the pair differences (one action)
    std::optional<double> live_ms, live_p90_ms;  // from handing over the lines to the next wait for input
    std::optional<double> instructions;
    std::vector<double> peer_ratios;  // opening: each run's live time against its own peer's

    double ms() const { return live_ms ? *live_ms : pair_ms; }
};

// The scripts of one view, worked out from dumps of the program itself.
struct view_scripts {
    std::string name;
    std::string prepared;                // C: open, full size, in this view
    std::string opened;                  // and MANY opened in place
    std::string opened_small, full_box;  // MANY opened in C:'s window at its first size; its full box
    area work;                           // the work area with MANY open
};

struct desk_points {
    std::string open_c, full_box, show_as_text;
};

std::optional<desk_points> find_desk(driver& d, std::string& error) {
    std::optional<json> desk = d.dump_after("", error);
    if (!desk) return std::nullopt;
    const json* hard = labelled(*desk, "Hard disk");
    if (!hard) return error = "no Hard disk icon on the desktop", std::nullopt;
    desk_points p;
    p.open_c = "click " + centre(area((*hard)["rect"])) + " 2\n";
    std::string view_title, text_item;
    for (const json& t : (*desk)["menu"]["titles"])
        if (t["text"].get<std::string>().find("View") != std::string::npos) view_title = centre(area(t["rect"]));
    for (const json& i : (*desk)["menu"]["items"])
        if (i["text"].get<std::string>().find("Show as text") != std::string::npos) text_item = centre(area(i["rect"]));
    if (view_title.empty() || text_item.empty()) return error = "no View menu with Show as text", std::nullopt;
    p.show_as_text = "move " + view_title + "\nclick " + text_item + "\n";

    std::optional<json> c = d.dump_after(p.open_c, error);
    if (!c) return std::nullopt;
    if ((*c)["windows"].size() != 1) return error = "double-clicking the Hard disk opened no window", std::nullopt;
    area outline((*c)["windows"][0]["outline"]);
    p.full_box = "click " + point(outline.x + outline.w - frame_box / 2, outline.y + frame_box / 2) + "\n";
    return p;
}

// The double-click on MANY in C:'s window as `shown` leaves it. Text lines
// carry no label, so MANY is found by its place in the order of the items,
// the same in every view and size: `index`.
std::optional<std::string> click_many(driver& d, const std::string& shown, std::size_t index, std::string& error) {
    std::optional<json> root = d.dump_after(shown, error);
    if (!root) return std::nullopt;
    std::vector<const json*> items = window_items(*root);
    if (index >= items.size()) return error = "C:'s window shows fewer items than it holds", std::nullopt;
    return "click " + centre(area((*items[index])["rect"])) + " 2\n";
}

std::optional<view_scripts> find_view(driver& d, const desk_points& desk, bool text, std::string& error) {
    view_scripts v;
    v.name = text ? "text" : "icons";
    const std::string view = text ? desk.show_as_text : "";
    std::optional<json> root = d.dump_after(desk.open_c, error);
    if (!root) return std::nullopt;
    std::vector<const json*> items = window_items(*root);
    std::size_t index = 0;
    while (index < items.size() && !(items[index]->contains("label") && (*items[index])["label"] == "MANY")) ++index;
    if (index == items.size()) return error = "no folder MANY in C:'s window", std::nullopt;

    v.prepared = desk.open_c + desk.full_box + view;
    std::optional<std::string> open = click_many(d, v.prepared, index, error);
    if (!open) return std::nullopt;
    v.opened = v.prepared + *open;
    // The same window opened at its first size, to be made full size last.
    const std::string small = desk.open_c + view;
    std::optional<std::string> open_small = click_many(d, small, index, error);
    if (!open_small) return std::nullopt;
    v.opened_small = small + *open_small;

    for (const std::string* script : {&v.opened, &v.opened_small}) {
        std::optional<json> many = d.dump_after(*script, error);
        if (!many) return std::nullopt;
        const json& w = (*many)["windows"];
        if (w.size() != 1 ||
            w[0]["info"].get<std::string>().find(std::to_string(entry_count) + " items") == std::string::npos)
            return error = "opening MANY in the " + v.name + " view did not show its " + std::to_string(entry_count) +
                           " entries",
                   std::nullopt;
        if (script == &v.opened)
            v.work = area(w[0]["work"]);
        else
            v.full_box = "click " +
                         point(area(w[0]["outline"]).x + area(w[0]["outline"]).w - frame_box / 2,
                               area(w[0]["outline"]).y + frame_box / 2) +
                         "\n";
    }
    return v;
}

std::vector<action> plan(const std::vector<view_scripts>& views) {
    std::vector<action> out;
    for (const view_scripts& v : views) {
        const area& w = v.work;
        const int column = w.x + w.w + frame_box / 2;
        // An action repeated `times` in its script is counted once each:
        // the difference of the pair divided by `times`.
        auto add = [&](const char* name, const std::string& base, const std::string& step, int times) {
            action a;
            a.name = name, a.view = v.name, a.base = base, a.step = step, a.times = times;
            a.with = base;
            for (int i = 0; i < times; ++i) a.with += step;
            out.push_back(a);
        };
        const std::string opening = v.opened.substr(v.prepared.size());
        add("open a folder of 400", v.prepared, opening, 1);
        add("one-row scroll", v.opened, "click " + point(column, w.y + w.h - frame_box / 2) + "\n", 16);
        add("page scroll", v.opened, "click " + point(column, w.y + w.h - frame_box - 4) + "\n", 4);
        // Two whole redraws of the window that ends as the scrolls start: the
        // full box (the window drawn whole at its new size, with the expand
        // effect) and Escape (the folder read again, then drawn whole).
        add("full redraw (full box)", v.opened_small, v.full_box, 1);
        add("full redraw (Escape)", v.opened, "key Escape\n", 4);
        // From the free top left corner of the work area (the items start a
        // little to the right) to the bottom right: the band grows right and
        // down. Once only: a second band would first clear the selection.
        const int band_w = w.w - 5, band_h = w.h - 4;
        add("rubber band", v.opened,
            "drag " + point(w.x + 2, w.y + 1) + " " + point(w.x + 2 + band_w, w.y + 1 + band_h) + "\n", 1);
        // The drag moves the pointer in steps of at most 4 pixels.
        out.back().note = std::to_string((std::max(band_w, band_h) + 3) / 4) + " pointer steps";
    }
    return out;
}

// One run of each "with" script ending in a dump: the action must have done
// what it is named for, or its figures would measure something else.
bool check(driver& d, std::vector<action>& actions, std::string& error) {
    std::map<std::string, json> opened_windows;  // by view, after MANY opened full size
    for (action& a : actions) {
        std::optional<json> dump = d.dump_after(a.with, error);
        if (!dump) return error = a.name + " (" + a.view + "): " + error, false;
        if ((*dump)["windows"].size() != 1) return error = a.name + " (" + a.view + ") left no single window", false;
        const json& w = (*dump)["windows"][0];
        const int position = w["vertical"]["position"];
        if (a.name.starts_with("open")) {
            a.note = w["info"];
            opened_windows[a.view] = w;
        } else if (a.name.ends_with("scroll")) {
            if (position <= 0 || position >= 1000)
                return error = a.name + " (" + a.view + ") did not scroll or hit the end", false;
            a.note = "slider at " + std::to_string(position) + " of 1000";
        } else if (a.name.starts_with("full")) {
            // Either way the window must end as the scrolls find it.
            const json* opened = opened_windows.count(a.view) ? &opened_windows[a.view] : nullptr;
            if (!opened || *opened != w) return error = a.name + " (" + a.view + ") left another window", false;
            a.note = a.name.ends_with("(Escape)") ? "reads the folder again, then draws it whole"
                                                  : "grows the window to full size, draws it whole";
        } else {
            const int n = selected_count(*dump);
            if (n == 0) return error = "the rubber band (" + a.view + ") selected nothing", false;
            a.note = std::to_string(n) + " items selected (all the window shows) in " + a.note;
        }
    }
    return true;
}

// The peer of opening the folder: what a program without the desktop does
// to show a folder's entries sorted, from the host with plain calls:
// readdir, a stat an entry, std::sort by name. Milliseconds.
double host_listing_ms(const fs::path& folder) {
    struct entry {
        std::string name;
        struct stat st;
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<entry> entries;
    DIR* d = ::opendir(folder.c_str());
    while (dirent* e = d ? ::readdir(d) : nullptr) {
        if (e->d_name[0] == '.') continue;
        entry item{e->d_name, {}};
        if (::fstatat(dirfd(d), e->d_name, &item.st, 0) == 0) entries.push_back(std::move(item));
    }
    if (d) ::closedir(d);
    std::sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.name < b.name; });
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double percentile_90(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 9 / 10)];
}

std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Inside one run: the set-up script first, then the action's lines once per
// repeat, each timed from the write to the program's next wait for input.
// That wait must come with the frame complete: a snap taken at it has to
// match the last frame of a whole run of the same script, or the action is
// left out here (the program waited for input in the middle of it).
bool measure_live(driver& d, std::vector<action>& actions, int runs, std::string& error) {
    int n = 0;
    for (action& a : actions) {
        const fs::path whole = d.output_folder("frame-" + std::to_string(++n));
        if (browsing::run_program(d.arguments(d.script_file(a.with + "snap whole.png\n")), whole,
                                  d.drive().environment())
                .exit_code != 0)
            return error = "a run of " + a.name + " ending in a snap failed", false;
        std::vector<double> samples;
        for (int r = 0; r < runs; ++r) {
            const fs::path out = d.output_folder("live");
            browsing::live_session program(d.arguments("-"), out, d.drive().environment());
            if (!program.feed(a.base)) {
                if (!program.unseen()) return error = "the set-up of " + a.name + " did not come to a wait", false;
                std::printf("live ms: not measured, /proc does not show what the program waits for\n\n");
                return true;
            }
            for (int i = 0; i < a.times; ++i) {
                std::optional<double> t = program.feed(a.step);
                if (!t) return error = a.name + " did not come to a wait", false;
                samples.push_back(*t * 1e3);
                // Opening reads the folder first: its peer reads it right after.
                if (a.name.starts_with("open"))
                    a.peer_ratios.push_back(*t * 1e3 / host_listing_ms(d.drive().root() / "C" / "MANY"));
            }
            if (r == 0 && !program.feed("snap live.png\n"))
                return error = "the snap after " + a.name + " did not come to a wait", false;
            if (int code = program.finish(); code != 0)
                return error = "a live run of " + a.name + " ended with exit code " + std::to_string(code), false;
            if (r == 0 && file_bytes(out / "live.png") != file_bytes(whole / "whole.png")) {
                a.note += "; no live time: it waited for input before its frame was complete";
                samples.clear();
                break;
            }
        }
        if (samples.empty()) continue;
        a.live_ms = browsing::median(samples);
        a.live_p90_ms = percentile_90(samples);
    }
    return true;
}

void measure_time(driver& d, std::vector<action>& actions, int runs) {
    // Every distinct script once a round, rounds interleaved, so a slow
    // moment of the machine hits both halves of a pair alike.
    std::map<std::string, fs::path> files;
    for (const action& a : actions)
        for (const std::string* s : {&a.base, &a.with})
            if (!files.count(*s)) files[*s] = d.script_file(*s);
    std::map<std::string, std::vector<double>> seconds;
    for (int r = 0; r < runs; ++r)
        for (const auto& [script, file] : files) {
            browsing::run_result res =
                browsing::run_program(d.arguments(file), d.output_folder("timed"), d.drive().environment());
            seconds[script].push_back(res.exit_code == 0 ? res.seconds : -1);
        }
    for (action& a : actions) {
        std::vector<double> differences;
        for (int r = 0; r < runs; ++r)
            if (seconds[a.with][r] >= 0 && seconds[a.base][r] >= 0)
                differences.push_back((seconds[a.with][r] - seconds[a.base][r]) / a.times);
        a.pair_ms = browsing::median(differences) * 1e3;
    }
    std::vector<double> start;
    for (const auto& [script, times] : seconds)
        if (script == actions.front().base) start = times;
    std::printf("a run that only prepares the window takes %.1f ms (median of %d); it cancels out in each pair\n\n",
                browsing::median(start) * 1e3, runs);
}

// One pair under callgrind for each action; with `hot_spots`, the three
// functions whose instructions grow most from the base run to the one with
// the action.
void measure_instructions(driver& d, std::vector<action>& actions, const fs::path& valgrind, bool hot_spots) {
    struct counted_run {
        std::optional<double> total;
        fs::path profile;
    };
    std::map<std::string, counted_run> counted;
    int n = 0;
    auto count = [&](const std::string& script) -> const counted_run& {
        auto it = counted.find(script);
        if (it != counted.end()) return it->second;
        const fs::path out = d.output_folder("callgrind");
        counted_run run;
        run.profile = out / ("callgrind.out." + std::to_string(++n));
        std::optional<std::uint64_t> total = browsing::count_instructions(valgrind, d.arguments(d.script_file(script)),
                                                                          out, d.drive().environment(), run.profile);
        if (total) run.total = double(*total);
        return counted[script] = run;
    };
    for (action& a : actions) {
        const counted_run& with = count(a.with);
        const counted_run& base = count(a.base);
        if (!with.total || !base.total) continue;
        a.instructions = (*with.total - *base.total) / a.times;
        if (!hot_spots) continue;
        std::map<std::string, double> after = browsing::profile_functions(valgrind, with.profile);
        std::map<std::string, double> before = browsing::profile_functions(valgrind, base.profile);
        std::vector<std::pair<double, std::string>> growth;
        for (const auto& [name, count] : after) growth.emplace_back(count - before[name], name);
        std::sort(growth.rbegin(), growth.rend());
        std::printf("%s (%s), where the instructions go:\n", a.name.c_str(), a.view.c_str());
        for (std::size_t i = 0; i < growth.size() && i < 3 && growth[i].first > 0; ++i)
            std::printf("  %12.0f  %s\n", growth[i].first / a.times, growth[i].second.substr(0, 110).c_str());
    }
}

const action* find(const std::vector<action>& actions, const std::string& name, const std::string& view) {
    for (const action& a : actions)
        if (a.name == name && a.view == view) return &a;
    return nullptr;
}

void report(const std::vector<action>& actions, int runs) {
    std::printf("%-22s %-6s %5s %13s %8s %8s %8s %7s  %s\n", "action", "view", "times", "instructions", "pair ms",
                "live ms", "p90 ms", "/ frame", "what the check run saw");
    for (const action& a : actions) {
        char count[32] = "-", live[16] = "-", p90[16] = "-";
        if (a.instructions) std::snprintf(count, sizeof count, "%.0f", *a.instructions);
        if (a.live_ms) std::snprintf(live, sizeof live, "%.3f", *a.live_ms);
        if (a.live_p90_ms) std::snprintf(p90, sizeof p90, "%.3f", *a.live_p90_ms);
        std::printf("%-22s %-6s %5d %13s %8.3f %8s %8s %7.3f  %s\n", a.name.c_str(), a.view.c_str(), a.times, count,
                    a.pair_ms, live, p90, a.ms() / frame_ms, a.note.c_str());
    }
    std::printf(
        "\nOne action each. instructions: callgrind, the pair's difference divided by `times`, the repeats of\n"
        "the action in the script (each repeat is a press whose frame is complete before the next line is\n"
        "read). pair ms: wall time, median over %d rounds of the pair's difference divided by `times`; it\n"
        "carries the noise of two whole runs. live ms: wall time inside one run, from handing the action's\n"
        "line to the program to its next wait for input; median (and 90th percentile) of %d runs x `times`.\n"
        "/ frame: live ms (pair ms without /proc) as a share of a %.1f ms frame.\n\n",
        runs, runs, frame_ms);
    for (const action& a : actions)
        if (!a.peer_ratios.empty())
            std::printf(
                "%-22s %-6s  %6.2f x readdir + stat + std::sort of the same folder, in this process right after "
                "(median of the runs' ratios; goal <= 1.3)\n",
                a.name.c_str(), a.view.c_str(), browsing::median(a.peer_ratios));
    std::printf("\n");
    for (const char* view : {"icons", "text"})
        for (const char* name : {"one-row scroll", "page scroll"})
            for (const char* peer_name : {"full redraw (full box)", "full redraw (Escape)"}) {
                const action* a = find(actions, name, view);
                const action* peer = find(actions, peer_name, view);
                if (!a || !peer) continue;
                std::printf("%-15s %-6s / %-22s", name, view, peer_name);
                if (a->instructions && peer->instructions && *peer->instructions > 0)
                    std::printf("  %6.3f x in instructions", *a->instructions / *peer->instructions);
                if (peer->ms() > 0) std::printf("  %6.3f x in time", a->ms() / peer->ms());
                std::printf("\n");
            }
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 15;
    bool callgrind = true, hot_spots = false;
    fs::path program = KORVANE_PATH;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--no-callgrind"))
            callgrind = false;
        else if (!std::strcmp(argv[i], "--hot-spots"))
            hot_spots = true;
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc)
            program = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--no-callgrind] [--hot-spots] [--program PATH]\n", argv[0]);
            return 2;
        }
    }
    if (program.empty() || !fs::exists(program)) {
        std::fprintf(stderr, "korvane is not built (%s)\n", program.c_str());
        return 1;
    }

    std::printf(
        "Browsing in korvane, headless on 640 x 480, a full-size window on a folder of %d files.\n"
        "An action runs from the press to the program waiting for input again, its frame complete.\n"
        "Instructions and pair ms are the difference between two runs of the program, the same session\n"
        "script with and without the action at its end, so start-up, set-up and quitting cancel out;\n"
        "live ms is taken inside one run. The kernel's share of reading the folder counts in the times\n"
        "but not in the instructions (callgrind sees user space only). Headless, no frame reaches a\n"
        "screen: presenting a frame to a real window is not part of these figures.\n",
        entry_count);
    if (std::ifstream load("/proc/loadavg"); load) {
        double one_minute = 0;
        if (load >> one_minute) std::printf("Load average of the machine: %.1f (times move with it).\n", one_minute);
    }
    std::printf("\n");

    bench_drive drive;
    driver d(program, drive);
    std::string error;
    std::optional<desk_points> desk = find_desk(d, error);
    std::vector<view_scripts> views;
    for (bool text : {false, true}) {
        if (!desk) break;
        std::optional<view_scripts> v = find_view(d, *desk, text, error);
        if (!v) break;
        views.push_back(*v);
    }
    std::vector<action> actions = plan(views);
    if (views.size() != 2 || !check(d, actions, error)) {
        std::fprintf(stderr, "cannot set up the browsing benchmark: %s\n", error.c_str());
        return 1;
    }

    measure_time(d, actions, runs);
    if (!browsing::live_session::supported()) {
        std::printf("live ms: not measured, /proc does not show what a process waits for\n\n");
    } else if (!measure_live(d, actions, runs, error)) {
        std::fprintf(stderr, "live timing failed: %s\n", error.c_str());
        return 1;
    }
    if (!callgrind) {
        std::printf("instructions: not counted (--no-callgrind)\n\n");
    } else if (fs::path valgrind = browsing::find_valgrind(); valgrind.empty()) {
        std::printf("instructions: not counted, valgrind is not installed (callgrind counts them)\n\n");
    } else {
        measure_instructions(d, actions, valgrind, hot_spots);
        std::printf("\n");
    }
    report(actions, runs);
    return 0;
}
