// Reading and sorting a folder of 400 entries: read_folder through the trap
// into the disk system, against opendir/readdir/stat and std::sort of the
// same host folder. Prints the ratio for each sort key.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_report.h"

#include "dirs/dirs.h"
#include "host/disk_system/disk_system.h"
#include "host/machine/machine.h"
#include "shell/data_segment.h"

namespace {

constexpr int folder_entries = 400;
const char* const key_names[] = {"name", "date", "size", "type"};

std::filesystem::path make_folder() {
    auto root = std::filesystem::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    auto folder = root / "BENCH";
    std::filesystem::create_directories(folder);
    const char* extensions[] = {"TXT", "EXE", "DOC", "", "C", "H", "BAT", "DAT"};
    for (int i = 0; i < folder_entries; ++i) {
        char name[16];
        unsigned h = unsigned(i) * 2654435761u;
        const char* ext = extensions[h % 8];
        std::snprintf(name, sizeof name, "F%05u%s%s", (h >> 8) % 100000, *ext ? "." : "", ext);
        if (i % 25 == 0) {
            std::filesystem::create_directories(folder / ("D" + std::to_string(i)));
            continue;
        }
        auto path = folder / name;
        if (std::filesystem::exists(path)) path = folder / ("G" + std::to_string(i));
        std::ofstream(path) << std::string((h >> 4) % 3000, 'x');
        auto when = std::filesystem::file_time_type::clock::now() - std::chrono::minutes((h >> 12) % 100000);
        std::filesystem::last_write_time(path, when);
    }
    return root;
}

struct host_entry {
    std::string name;
    std::int64_t size;
    std::int64_t mtime;
    bool folder;
};

// The same order the shell gives: folders first, then by key.
bool host_before(const host_entry& a, const host_entry& b, int key) {
    if (a.folder != b.folder) return a.folder;
    switch (key) {
    case 1:
        if (a.mtime / 60 != b.mtime / 60) return a.mtime > b.mtime;
        return false;
    case 2:
        if (a.size != b.size) return a.size > b.size;
        return a.name < b.name;
    case 3: {
        auto ea = a.name.find('.'), eb = b.name.find('.');
        std::string xa = ea == std::string::npos ? "" : a.name.substr(ea);
        std::string xb = eb == std::string::npos ? "" : b.name.substr(eb);
        if (xa != xb) return xa < xb;
        return a.name < b.name;
    }
    default:
        return a.name < b.name;
    }
}

struct listing_world {
    std::filesystem::path root = make_folder();
    host::machine machine;
    host::machine_scope scope{machine};
    host::disk_system dos{machine, {{'C', root, false, ""}}};
    listing_world() {
        dos.set_console_echo(false);
        dos.install();
    }
    ~listing_world() { std::filesystem::remove_all(root); }
};

listing_world& world() {
    static listing_world w;
    return w;
}

// Runs `body` inside a shell program of the machine, with a fresh data
// segment, the sort key set and the benchmark folder's list taken.
template <typename Body>
void in_shell_program(int key, Body body) {
    listing_world& w = world();
    w.machine.run_program(
        [&](std::uint16_t psp) {
            data_segment_start(std::uint16_t(psp + 0x10));
            directory_model_init();
            dirs_data().sort_key = std::uint16_t(key);
            body(folder_list_get('C', "BENCH", "*", "*", 0x10));
            w.machine.end_program(0);
        },
        "");
}

void shell_read(benchmark::State& state, int key) {
    in_shell_program(key, [&](folder_list* list) {
        for (auto _ : state) {
            read_folder(list);
            benchmark::DoNotOptimize(list->entries);
        }
        if (list->count != folder_entries) state.SkipWithError("the folder did not read whole");
    });
}

void host_read(benchmark::State& state, int key) {
    std::string folder = (world().root / "BENCH").string();
    std::vector<host_entry> entries;
    for (auto _ : state) {
        entries.clear();
        DIR* d = ::opendir(folder.c_str());
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            struct stat st;
            if (::stat((folder + "/" + e->d_name).c_str(), &st) != 0) continue;
            entries.push_back({e->d_name, std::int64_t(st.st_size), std::int64_t(st.st_mtime), S_ISDIR(st.st_mode)});
        }
        ::closedir(d);
        std::sort(entries.begin(), entries.end(), [key](auto& a, auto& b) { return host_before(a, b, key); });
        benchmark::DoNotOptimize(entries.data());
    }
}

// The sorts alone: sort_entries over the list read once, against std::sort of
// the host entries read once. Each pass starts from the order the disk gave.
void shell_sort(benchmark::State& state, int key) {
    in_shell_program(key, [&](folder_list* list) {
        read_folder(list);
        std::vector<dir_entry*> disk_order;
        for (dir_entry* e = list->entries; e; e = e->next) disk_order.push_back(e);
        for (auto _ : state) {
            state.PauseTiming();
            for (std::size_t i = 0; i < disk_order.size(); ++i)
                disk_order[i]->next = i + 1 < disk_order.size() ? disk_order[i + 1] : nullptr;
            state.ResumeTiming();
            benchmark::DoNotOptimize(sort_entries(-1, disk_order[0]));
        }
    });
}

void host_sort(benchmark::State& state, int key) {
    std::vector<host_entry> read;
    for (auto& e : std::filesystem::directory_iterator(world().root / "BENCH")) {
        auto mtime = std::chrono::duration_cast<std::chrono::seconds>(e.last_write_time().time_since_epoch());
        read.push_back({e.path().filename().string(), e.is_directory() ? 0 : std::int64_t(e.file_size()),
                        std::int64_t(mtime.count()), e.is_directory()});
    }
    std::vector<host_entry> entries;
    for (auto _ : state) {
        state.PauseTiming();
        entries = read;
        state.ResumeTiming();
        std::sort(entries.begin(), entries.end(), [key](auto& a, auto& b) { return host_before(a, b, key); });
        benchmark::DoNotOptimize(entries.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int key = 0; key < 4; ++key) {
        benchmark::RegisterBenchmark((std::string("read_folder/") + key_names[key]).c_str(), shell_read, key);
        benchmark::RegisterBenchmark((std::string("readdir_stat_sort/") + key_names[key]).c_str(), host_read, key);
        benchmark::RegisterBenchmark((std::string("sort_entries/") + key_names[key]).c_str(), shell_sort, key);
        benchmark::RegisterBenchmark((std::string("std_sort/") + key_names[key]).c_str(), host_sort, key);
    }
    benchmark::Initialize(&argc, argv);
    bench::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nread_folder of %d entries against readdir + stat + std::sort (target at most 2x):\n",
                folder_entries);
    for (const char* key : key_names) {
        double shell = reporter.nanoseconds[std::string("read_folder/") + key];
        double peer = reporter.nanoseconds[std::string("readdir_stat_sort/") + key];
        double sort = reporter.nanoseconds[std::string("sort_entries/") + key];
        double std_sort = reporter.nanoseconds[std::string("std_sort/") + key];
        if (peer > 0 && std_sort > 0)
            std::printf("  sort by %-4s  read and sort %.2fx, sort alone %.2fx\n", key, shell / peer, sort / std_sort);
    }
    benchmark::Shutdown();
    return 0;
}
