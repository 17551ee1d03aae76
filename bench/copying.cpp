// Copying and deleting through the desktop against `cp -r
// --preserve=timestamps` and `rm -r` of the same trees on the same file
// system, in the same run: the real korvane, headless, drops a folder of C:
// on the icon of drive D:, or on the trash, and answers the confirmation.
// The copy keeps its date and time, as the peer's does; the delete removes
// what it is given, as the peer's does.
//
// Both sides are timed the same way, inside a running process: korvane
// reads its script from a pipe and a shell reads the peer's commands from
// another, and each time runs from handing over the line that starts the
// work (the confirmation's Enter, the shell's command) until the process
// waits for input again. The desktop's time therefore holds its windows
// read again after the work, the peer's the start of its process. Rounds
// alternate between the two, a first one of each warms the page cache; the
// figure is the median of the rounds' own ratios (desktop over peer: 1.00
// is as fast). After each round both copies are compared with the source
// (every folder, every file and its bytes), and both deletes must have left
// nothing. Then each side runs once under `strace -f -c` to count system
// calls per file: for the desktop, the difference between a run with the
// work and one without it.
//
//   bench_copying [--runs N] [--program PATH] [--gib]
//
// --gib adds the copy of one file of 1 GiB (written once, 2 GiB more a
// round).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/browsing_runs.h"
#include "bench/desktop_dumps.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

void write_file(const fs::path& p, std::size_t bytes) {
    static const std::string block(1 << 20, 'k');
    std::ofstream out(p, std::ios::binary);
    for (std::size_t done = 0; done < bytes; done += block.size())
        out.write(block.data(), std::streamsize(std::min(block.size(), bytes - done)));
}

// `folders` folders of `files_each` files of `bytes` each under `top`, or
// the files in `top` itself with no folders.
void make_flat_tree(const fs::path& top, int folders, int files_each, std::size_t bytes) {
    for (int d = 0; d < std::max(1, folders); ++d) {
        const fs::path folder = folders ? top / ("D" + std::to_string(d)) : top;
        fs::create_directories(folder);
        for (int f = 0; f < files_each; ++f) write_file(folder / ("F" + std::to_string(f) + ".DAT"), bytes);
    }
}

// Four files of 1 KiB in each folder, two subfolders in each folder down to
// `depth`: 2^(depth+1) - 1 folders.
void make_deep_tree(const fs::path& folder, int depth) {
    fs::create_directories(folder);
    for (int f = 0; f < 4; ++f) write_file(folder / ("F" + std::to_string(f) + ".DAT"), 1024);
    if (depth == 0) return;
    for (const char* sub : {"A", "B"}) make_deep_tree(folder / sub, depth - 1);
}

struct tree_case {
    const char* name;  // the folder on C:
    const char* what;
    int files;
    std::function<void(const fs::path&)> make;
    double copy_goal;    // the most the desktop's time may be, as a multiple of the peer's
    double delete_goal;  // 0: no delete row
    bool gib = false;    // only with --gib
};

const std::vector<tree_case>& cases() {
    static const std::vector<tree_case> all = {
        {"LARGE", "one file of 64 MiB", 1, [](const fs::path& p) { make_flat_tree(p, 0, 1, 64u << 20); }, 1.1, 0},
        {"SMALL", "1 000 files of 4 KiB in 10 folders", 1000,
         [](const fs::path& p) { make_flat_tree(p, 10, 100, 4096); }, 1.1, 1.1},
        {"FLAT", "10 000 files of 1 KiB, one folder", 10000,
         [](const fs::path& p) { make_flat_tree(p, 0, 10000, 1024); }, 1.1, 1.1},
        {"DEEP", "a tree 7 deep (255 folders, 1 020 files)", 1020, [](const fs::path& p) { make_deep_tree(p, 7); }, 1.2,
         1.1},
        {"GIANT", "one file of 1 GiB", 1, [](const fs::path& p) { make_flat_tree(p, 0, 1, std::size_t(1) << 30); }, 1.1,
         0, true},
    };
    return all;
}

// The folder on C: that a delete round removes: a copy of the tree, made
// before the round.
std::string doomed(const tree_case& t) { return std::string("Z") + t.name; }

// Every folder and file beneath `top` by its path there; files with their
// bytes.
std::map<std::string, std::string> tree_contents(const fs::path& top) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string relative = fs::relative(it->path(), top).string();
        if (it->is_directory()) {
            out[relative + "/"] = "";
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        out[relative] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

using browsing::centre_of;
using browsing::labelled;

// Drives C: (the trees) and D: (where they are copied), the peer's target
// folder beside them, the program's data folder and its output folders.
class bench_drives {
public:
    explicit bench_drives(bool gib)
        : root_(fs::temp_directory_path() / ("korvane-bench-copying-" + std::to_string(::getpid()))) {
        for (const char* f : {"C", "D", "PEER", "home"}) fs::create_directories(root_ / f);
        for (const tree_case& t : cases()) {
            if (t.gib && !gib) continue;
            t.make(root_ / "C" / t.name);
            // Shown in C:'s window from the start, so that every item keeps its place.
            if (t.delete_goal > 0) fs::create_directories(root_ / "C" / doomed(t));
        }
    }
    ~bench_drives() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    fs::path source(const tree_case& t) const { return root_ / "C" / t.name; }
    std::vector<std::pair<std::string, std::string>> environment() const {
        return browsing::own_user_folders(root_ / "home");
    }
    void clear_targets() const {
        for (const char* f : {"D", "PEER"}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(root_ / f)) fs::remove_all(e.path(), ec);
        }
    }
    // A copy of the tree for each side to delete: C:'s for the desktop,
    // PEER's for rm.
    void prepare_deletes(const tree_case& t) const {
        for (const fs::path& at : {root_ / "C" / doomed(t), root_ / "PEER" / doomed(t)}) {
            std::error_code ec;
            fs::remove_all(at, ec);
            fs::copy(source(t), at, fs::copy_options::recursive);
        }
    }

private:
    fs::path root_;
};

class driver {
public:
    driver(fs::path program, const bench_drives& drives) : program_(std::move(program)), drives_(drives) {}

    std::vector<std::string> arguments(const std::string& script) const {
        std::vector<std::string> a = {program_.string(),
                                      "--drive",
                                      "C=" + (drives_.root() / "C").string(),
                                      "--drive",
                                      "D=" + (drives_.root() / "D").string(),
                                      "--headless",
                                      "--script",
                                      script};
        // The trash erases, as rm does, rather than moving into the host's trash.
        if (erases_by_choice_) a.insert(a.end(), {"--trash", "erase"});
        return a;
    }
    // Whether the program can be told to erase (older ones always do).
    void learn_options() {
        browsing::run_result r = browsing::run_program({program_.string(), "--help"}, output("help"), {});
        std::ifstream help(output("help") / "stdout.txt");
        const std::string text((std::istreambuf_iterator<char>(help)), std::istreambuf_iterator<char>());
        erases_by_choice_ = r.exit_code == 0 && text.find("--trash") != std::string::npos;
    }
    std::string script_file(const std::string& text) {
        const fs::path p = drives_.root() / ("script-" + std::to_string(++scripts_) + ".txt");
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path output(const std::string& name) const { return drives_.root() / "out" / name; }

    // The lines that open C:'s window and drop each tree on D:'s icon, and
    // each doomed copy on the trash, found from the program's dumps; each
    // ends with the confirmation waiting.
    bool find_drops(std::string& error) {
        std::optional<json> desk = dump_after("", error);
        if (!desk) return false;
        const json* hard = labelled(*desk, "Hard disk");
        const json* d = labelled(*desk, "Disk D");
        const json* trash = labelled(*desk, "Trash");
        if (!hard || !d || !trash) return error = "no Hard disk, Disk D or Trash icon on the desktop", false;
        // The left ends of the labels stay clear of the window.
        auto label_end = [](const json* icon) {
            const json& r = (*icon)["rect"];
            return std::to_string(r[0].get<int>() + 6) + " " + std::to_string(r[1].get<int>() + r[3].get<int>() - 5);
        };
        open_c_ = "click " + centre_of((*hard)["rect"]) + " 2\n";
        std::optional<json> window = dump_after(open_c_, error);
        if (!window) return false;
        // Widened by its size box, so that every item of C: shows and the
        // icons of D: and the trash stay clear of it.
        if (!(*window)["windows"].is_array() || (*window)["windows"].empty())
            return error = "C:'s window did not open", false;
        const json& outline = (*window)["windows"][0]["outline"];
        const std::string size_box = std::to_string(outline[0].get<int>() + outline[2].get<int>() - 9) + " " +
                                     std::to_string(outline[1].get<int>() + outline[3].get<int>() - 9);
        open_c_ += "move " + size_box + "\npress\nmove 600 " + size_box.substr(size_box.find(' ') + 1) + "\nrelease\n";
        window = dump_after(open_c_, error);
        if (!window) return false;
        auto drag = [&](const std::string& label, const std::string& to, std::string& script) {
            const json* item = labelled(*window, label);
            if (!item) return error = "no item " + label + " in C:'s window", false;
            const std::string at = centre_of((*item)["rect"]);
            script = open_c_ + "click " + at + "\nmove " + at + "\npress\nmove " + to + "\nrelease\n";
            return true;
        };
        for (const tree_case& t : cases()) {
            if (!fs::exists(drives_.source(t))) continue;
            if (!drag(t.name, label_end(d), copies_[t.name])) return false;
            if (t.delete_goal > 0 && !drag(doomed(t), label_end(trash), deletes_[t.name])) return false;
        }
        return true;
    }
    const std::string& open_c() const { return open_c_; }
    const std::string& copy_of(const tree_case& t) { return copies_[t.name]; }
    const std::string& delete_of(const tree_case& t) { return deletes_[t.name]; }

private:
    std::optional<json> dump_after(const std::string& script, std::string& error) {
        const fs::path out = output("dump-" + std::to_string(scripts_ + 1));
        browsing::run_result r =
            browsing::run_program(arguments(script_file(script + "dump check.json\n")), out, drives_.environment());
        std::ifstream in(out / "check.json");
        if (r.exit_code != 0 || !in) return error = "a set-up run failed", std::nullopt;
        json dump = json::parse(in, nullptr, false);
        if (dump.is_discarded()) return error = "a set-up run wrote no dump", std::nullopt;
        return dump;
    }

    fs::path program_;
    const bench_drives& drives_;
    std::string open_c_;
    std::map<std::string, std::string> copies_, deletes_;
    int scripts_ = 0;
    bool erases_by_choice_ = false;
};

// The desktop's work: seconds from the confirmation's Enter to the next
// wait for input, `lines` having brought the confirmation up.
std::optional<double> desktop_work(driver& d, const bench_drives& drives, const std::string& lines) {
    browsing::live_session program(d.arguments("-"), d.output("live"), drives.environment());
    if (!program.feed(lines)) return std::nullopt;  // the confirmation waits
    std::optional<double> t = program.feed("key Enter\n", 600);
    if (program.finish() != 0) return std::nullopt;
    return t;
}

std::string single_quoted(const std::string& word) { return "'" + word + "'"; }
std::vector<std::string> peer_copy_command(const bench_drives& drives, const tree_case& t) {
    return {"/bin/cp", "-r", "--preserve=timestamps", drives.source(t).string(),
            (drives.root() / "PEER" / t.name).string()};
}
std::vector<std::string> peer_delete_command(const bench_drives& drives, const tree_case& t) {
    return {"/bin/rm", "-r", (drives.root() / "PEER" / doomed(t)).string()};
}
std::string shell_line(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& word : command) line += (line.empty() ? "" : " ") + single_quoted(word);
    return line + "\n";
}

struct pair_times {
    std::vector<double> ours, peers, ratios;
    void add(double a, double b) {
        ours.push_back(a);
        peers.push_back(b);
        if (b > 0) ratios.push_back(a / b);
    }
};

// "<= 1.1 met", or "NOT met".
std::string goal_text(double goal, double value, const char* format) {
    char text[48];
    std::snprintf(text, sizeof text, format, goal);
    return std::string("<= ") + text + (value <= goal ? " met" : " NOT met");
}

void print_row(const char* action, const tree_case& t, const pair_times& p, double goal, const char* peer) {
    const double ratio = browsing::median(p.ratios);
    std::printf("%-7s %-42s %10.1f %10.1f %8.2f  %-6s %s\n", action, t.what, browsing::median(p.ours) * 1e3,
                browsing::median(p.peers) * 1e3, ratio, peer, goal_text(goal, ratio, "%.1f").c_str());
}

// System calls by name from `strace -c` output; "total" holds their sum.
std::map<std::string, long> syscall_counts(const fs::path& file) {
    std::map<std::string, long> calls;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // % time, seconds, usecs/call, calls, [errors,] syscall
        if (w.size() < 5 || w[0].find_first_not_of("0123456789.") != std::string::npos) continue;
        calls[w.back()] += std::atol(w[3].c_str());
    }
    return calls;
}

std::optional<std::map<std::string, long>> strace_counts(const std::vector<std::string>& arguments,
                                                         const fs::path& folder,
                                                         const std::vector<std::pair<std::string, std::string>>& env) {
    fs::create_directories(folder);
    const fs::path stats = folder / "strace.txt";
    std::vector<std::string> traced = {"/usr/bin/strace", "-f", "-c", "-o", stats.string()};
    traced.insert(traced.end(), arguments.begin(), arguments.end());
    if (browsing::run_program(traced, folder, env).exit_code != 0) return std::nullopt;
    return syscall_counts(stats);
}

// "name n.n" for the most frequent calls, per file.
std::string top_calls(const std::map<std::string, long>& calls, double files) {
    std::vector<std::pair<long, std::string>> top;
    for (const auto& [name, n] : calls)
        if (name != "total" && n > 0) top.push_back({n, name});
    std::sort(top.rbegin(), top.rend());
    std::string out;
    char text[64];
    for (std::size_t i = 0; i < top.size() && i < 8; ++i) {
        std::snprintf(text, sizeof text, " %s %.1f", top[i].second.c_str(), double(top[i].first) / files);
        out += text;
    }
    return out;
}

// The desktop's calls for `work` (its script up to the confirmation, then
// Enter) less those of a run that only opens C:'s window, and the peer's.
void print_calls(driver& d, const bench_drives& drives, const char* action, const tree_case& t, const std::string& work,
                 const std::vector<std::string>& peer_command, double goal) {
    // From a script file a line falls due a second of the program's time
    // after the one before, and the count before the confirmation looks
    // for input as it goes through the folders, dropping a key that comes then:
    // the wait has Enter come when the confirmation waits for it.
    auto with = strace_counts(d.arguments(d.script_file(work + "wait 60000\nkey Enter\n")), d.output("with"),
                              drives.environment());
    auto without = strace_counts(d.arguments(d.script_file(d.open_c())), d.output("without"), drives.environment());
    auto peer = strace_counts(peer_command, d.output("peer"), {});
    if (!with || !without || !peer) {
        const fs::path failed = d.output(!with ? "with" : !without ? "without" : "peer") / "stderr.txt";
        std::ifstream why(failed);
        std::string line;
        std::getline(why, line);
        std::printf("%s %s: a traced run failed: %s\n", action, t.what, line.c_str());
        return;
    }
    const double files = t.files;
    std::map<std::string, long> ours;
    for (const auto& [name, n] : *with) ours[name] = n - (without->count(name) ? without->at(name) : 0);
    const double per_file = ours["total"] / files;
    std::printf("%-7s %-42s desktop %6.1f  %-5s %6.1f  %s\n", action, t.what, per_file,
                peer_command[0].substr(5).c_str(), (*peer)["total"] / files, goal_text(goal, per_file, "%.0f").c_str());
    std::printf("    the desktop's:%s\n    the peer's:   %s\n", top_calls(ours, files).c_str(),
                top_calls(*peer, files).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool gib = false;
    fs::path program = KORVANE_PATH;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc)
            program = argv[++i];
        else if (!std::strcmp(argv[i], "--gib"))
            gib = true;
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--program PATH] [--gib]\n", argv[0]);
            return 2;
        }
    }
    if (program.empty() || !fs::exists(program)) {
        std::fprintf(stderr, "korvane is not built (%s)\n", program.c_str());
        return 1;
    }
    if (!browsing::live_session::supported()) {
        std::fprintf(stderr, "this system does not show what a program waits for; no live times\n");
        return 1;
    }
    std::printf(
        "Copying and deleting through the desktop (a folder dropped on a disk icon or the trash, headless)\n"
        "against cp -r --preserve=timestamps and rm -r of the same tree on the same file system; both\n"
        "timed from handing over the work to waiting for input again, medians of %d interleaved rounds.\n"
        "ratio = the median of the rounds' desktop time / peer time (1.00: as fast as the peer).\n\n",
        runs);

    bench_drives drives(gib);
    driver d(program, drives);
    d.learn_options();
    std::string error;
    if (!d.find_drops(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    browsing::live_session shell({"/bin/sh"}, d.output("shell"), {});
    std::printf("%-7s %-42s %10s %10s %8s  %-6s %s\n", "", "tree", "desktop ms", "peer ms", "ratio", "peer", "goal");
    std::vector<const tree_case*> measured;
    for (const tree_case& t : cases()) {
        if (!fs::exists(drives.source(t))) continue;
        measured.push_back(&t);
        const auto source = tree_contents(drives.source(t));
        pair_times copies, deletes;
        // A first round of each warms the page cache and is not counted.
        for (int r = -1; r < runs; ++r) {
            drives.clear_targets();
            std::optional<double> a = desktop_work(d, drives, d.copy_of(t));
            std::optional<double> b = shell.feed(shell_line(peer_copy_command(drives, t)), 600);
            if (!a || !b) {
                std::fprintf(stderr, "a copy round of %s failed\n", t.name);
                return 1;
            }
            for (const char* side : {"D", "PEER"})
                if (tree_contents(drives.root() / side / t.name) != source) {
                    std::fprintf(stderr, "the copy in %s of %s differs from its source\n", side, t.name);
                    return 1;
                }
            if (r >= 0) copies.add(*a, *b);
            if (t.delete_goal <= 0) continue;
            drives.prepare_deletes(t);
            a = desktop_work(d, drives, d.delete_of(t));
            b = shell.feed(shell_line(peer_delete_command(drives, t)), 600);
            if (!a || !b || fs::exists(drives.root() / "C" / doomed(t)) ||
                fs::exists(drives.root() / "PEER" / doomed(t))) {
                std::fprintf(stderr, "a delete round of %s failed\n", t.name);
                return 1;
            }
            // Shown in C:'s window again for the next round.
            fs::create_directories(drives.root() / "C" / doomed(t));
            if (r >= 0) deletes.add(*a, *b);
        }
        print_row("copy", t, copies, t.copy_goal, "cp");
        if (t.delete_goal > 0) print_row("delete", t, deletes, t.delete_goal, "rm");
    }
    shell.finish();

    if (!fs::exists("/usr/bin/strace")) {
        std::printf("\nstrace is not installed: no system call counts\n");
        return 0;
    }
    std::printf(
        "\nSystem calls per file (strace -f -c; the desktop's as the difference of a run with the work\n"
        "and one that only opens C:'s window):\n");
    for (const tree_case* t : measured) {
        if (t->files < 1000) continue;  // the large files' few calls say nothing per file
        drives.clear_targets();
        print_calls(d, drives, "copy", *t, d.copy_of(*t), peer_copy_command(drives, *t), 13);
        if (t->delete_goal <= 0) continue;
        drives.prepare_deletes(*t);
        print_calls(d, drives, "delete", *t, d.delete_of(*t), peer_delete_command(drives, *t), 2);
        fs::create_directories(drives.root() / "C" / doomed(*t));
    }
    return 0;
}
