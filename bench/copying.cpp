// Copy throughput through the desktop against `cp -r` of the same tree on
// the same file system, in the same run: the real korvane, headless, with
// one drop of a folder of C: on the icon of drive D:, answered at its
// confirmation. Two trees: one file of 64 MiB, and 1000 files of 4 KiB in
// 10 folders.
//
// The copy is timed inside one run of the program: it reads its script
// from a pipe, and the time runs from handing it the confirmation's Enter
// until it waits for input again, the copy done and its windows read again.
// `cp -r` is timed as a whole process. Rounds alternate between the two;
// the figure is the median of each, as a throughput ratio (cp's time over
// the desktop's: 1 means as fast as cp). Then both are run once under
// `strace -f -c` to count system calls per file: for the desktop, the
// difference between a run with the drop and one without it.
//
//   bench_copying [--runs N] [--program PATH]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/browsing_runs.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct tree_case {
    const char* name;  // the folder on C:
    const char* what;
    int folders, files_each;
    std::size_t bytes_each;
    int files() const { return folders ? folders * files_each : files_each; }
};
const tree_case cases[] = {
    {"LARGE", "one file of 64 MiB", 0, 1, 64u << 20},
    {"SMALL", "1000 files of 4 KiB in 10 folders", 10, 100, 4096},
};

std::string point(const json& r) {
    return std::to_string(r[0].get<int>() + r[2].get<int>() / 2) + " " +
           std::to_string(r[1].get<int>() + r[3].get<int>() / 2);
}
const json* labelled(const json& dump, const std::string& label) {
    for (const json& o : dump["tree"])
        if (o.contains("label") && o["label"] == label) return &o;
    return nullptr;
}

// Drives C: (the trees) and D: (where they are copied), the peer's target
// folder beside them, the program's data folder and its output folders.
class bench_drives {
public:
    bench_drives() : root_(fs::temp_directory_path() / ("korvane-bench-copying-" + std::to_string(::getpid()))) {
        for (const char* f : {"C", "D", "PEER", "home"}) fs::create_directories(root_ / f);
        const std::string block(4096, 'k');
        for (const tree_case& t : cases) {
            const fs::path top = root_ / "C" / t.name;
            for (int d = 0; d < std::max(1, t.folders); ++d) {
                const fs::path folder = t.folders ? top / ("D" + std::to_string(d)) : top;
                fs::create_directories(folder);
                for (int f = 0; f < t.files_each; ++f) {
                    std::ofstream out(folder / ("F" + std::to_string(f) + ".DAT"), std::ios::binary);
                    for (std::size_t done = 0; done < t.bytes_each; done += block.size())
                        out.write(block.data(), std::streamsize(std::min(block.size(), t.bytes_each - done)));
                }
            }
        }
    }
    ~bench_drives() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    std::vector<std::pair<std::string, std::string>> environment() const {
        return browsing::own_user_folders(root_ / "home");
    }
    void clear_targets() const {
        for (const char* f : {"D", "PEER"}) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(root_ / f)) fs::remove_all(e.path(), ec);
        }
    }

private:
    fs::path root_;
};

class driver {
public:
    driver(fs::path program, const bench_drives& drives) : program_(std::move(program)), drives_(drives) {}

    std::vector<std::string> arguments(const std::string& script) const {
        return {program_.string(),
                "--drive",
                "C=" + (drives_.root() / "C").string(),
                "--drive",
                "D=" + (drives_.root() / "D").string(),
                "--headless",
                "--script",
                script};
    }
    std::string script_file(const std::string& text) {
        const fs::path p = drives_.root() / ("script-" + std::to_string(++scripts_) + ".txt");
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path output(const std::string& name) const { return drives_.root() / "out" / name; }

    // The lines that open C:'s window and drop each tree on D:'s icon, found
    // from the program's dumps.
    bool find_drops(std::map<std::string, std::string>& drops, std::string& error) {
        std::optional<json> desk = dump_after("", error);
        if (!desk) return false;
        const json* hard = labelled(*desk, "Hard disk");
        const json* d = labelled(*desk, "Disk D");
        if (!hard || !d) return error = "no Hard disk or Disk D icon on the desktop", false;
        // The left end of D:'s label stays clear of the window.
        const json& r = (*d)["rect"];
        const std::string on_d =
            std::to_string(r[0].get<int>() + 6) + " " + std::to_string(r[1].get<int>() + r[3].get<int>() - 5);
        open_c_ = "click " + point((*hard)["rect"]) + " 2\n";
        std::optional<json> window = dump_after(open_c_, error);
        if (!window) return false;
        for (const tree_case& t : cases) {
            const json* item = labelled(*window, t.name);
            if (!item) return error = std::string("no item ") + t.name + " in C:'s window", false;
            const std::string at = point((*item)["rect"]);
            drops[t.name] = open_c_ + "click " + at + "\nmove " + at + "\npress\nmove " + on_d + "\nrelease\n";
        }
        return true;
    }
    const std::string& open_c() const { return open_c_; }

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
    int scripts_ = 0;
};

// The desktop's copy of one tree: seconds from the confirmation's Enter to
// the next wait for input.
std::optional<double> desktop_copy(driver& d, const bench_drives& drives, const std::string& drop) {
    browsing::live_session program(d.arguments("-"), d.output("live"), drives.environment());
    if (!program.feed(drop)) return std::nullopt;  // the confirmation waits
    std::optional<double> t = program.feed("key Enter\n", 600);
    if (program.finish() != 0) return std::nullopt;
    return t;
}

std::optional<double> peer_copy(const bench_drives& drives, const char* name) {
    const browsing::run_result r = browsing::run_program(
        {"/bin/cp", "-r", (drives.root() / "C" / name).string(), (drives.root() / "PEER" / name).string()},
        drives.root() / "out" / "peer", {});
    if (r.exit_code != 0) return std::nullopt;
    return r.seconds;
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

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    fs::path program = KORVANE_PATH;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc)
            program = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--program PATH]\n", argv[0]);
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
        "Copying through the desktop (one drop of a folder on a disk icon, headless) against cp -r\n"
        "of the same tree on the same file system, in the same run; medians of %d rounds.\n"
        "Throughput ratio = cp's time / the desktop's time (1.00: as fast as cp).\n\n",
        runs);

    bench_drives drives;
    driver d(program, drives);
    std::map<std::string, std::string> drops;
    std::string error;
    if (!d.find_drops(drops, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%-36s %12s %12s %12s\n", "tree", "desktop ms", "cp -r ms", "throughput");
    for (const tree_case& t : cases) {
        std::vector<double> ours, peers;
        // A first round of each warms the page cache and is not counted.
        for (int r = -1; r < runs; ++r) {
            drives.clear_targets();
            std::optional<double> a = desktop_copy(d, drives, drops[t.name]);
            std::optional<double> b = peer_copy(drives, t.name);
            if (!a || !b || !fs::exists(drives.root() / "D" / t.name)) {
                std::fprintf(stderr, "a round of %s failed\n", t.name);
                return 1;
            }
            if (r >= 0) {
                ours.push_back(*a);
                peers.push_back(*b);
            }
        }
        const double a = browsing::median(ours), b = browsing::median(peers);
        std::printf("%-36s %12.1f %12.1f %9.2f x cp\n", t.what, a * 1e3, b * 1e3, b / a);
    }

    if (!fs::exists("/usr/bin/strace")) {
        std::printf("\nstrace is not installed: no system call counts\n");
        return 0;
    }
    std::printf(
        "\nSystem calls per file (strace -f -c; the desktop's as the difference of a run with the drop\n"
        "and one without it):\n");
    for (const tree_case& t : cases) {
        drives.clear_targets();
        auto with = strace_counts(d.arguments(d.script_file(drops[t.name] + "key Enter\n")), d.output("with"),
                                  drives.environment());
        auto without = strace_counts(d.arguments(d.script_file(d.open_c())), d.output("without"), drives.environment());
        auto peer = strace_counts(
            {"/bin/cp", "-r", (drives.root() / "C" / t.name).string(), (drives.root() / "PEER" / t.name).string()},
            d.output("peer"), {});
        if (!with || !without || !peer) {
            std::printf("%s: a traced run failed\n", t.what);
            continue;
        }
        const double files = t.files();
        std::map<std::string, long> ours;
        for (const auto& [name, n] : *with) ours[name] = n - (without->count(name) ? without->at(name) : 0);
        std::printf("%-36s desktop %8.1f   cp -r %8.1f\n", t.what, ours["total"] / files, (*peer)["total"] / files);
        std::vector<std::pair<long, std::string>> top;
        for (const auto& [name, n] : ours)
            if (name != "total" && n > 0) top.push_back({n, name});
        std::sort(top.rbegin(), top.rend());
        std::printf("    the desktop's:");
        for (std::size_t i = 0; i < top.size() && i < 8; ++i)
            std::printf(" %s %.1f", top[i].second.c_str(), double(top[i].first) / files);
        std::printf("\n    cp's:         ");
        std::vector<std::pair<long, std::string>> theirs;
        for (const auto& [name, n] : *peer)
            if (name != "total") theirs.push_back({n, name});
        std::sort(theirs.rbegin(), theirs.rend());
        for (std::size_t i = 0; i < theirs.size() && i < 8; ++i)
            std::printf(" %s %.1f", theirs[i].second.c_str(), double(theirs[i].first) / files);
        std::printf("\n");
    }
    return 0;
}
