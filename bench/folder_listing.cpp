// Reading and sorting folders: read_folder through the trap into the disk
// system, each against a peer in plain host calls that does the same work:
//
// - a first read of 400 entries (the drive mapped afresh, nothing known of
//   the folder), by each sort key: opendir/readdir, a stat an entry and
//   std::sort of the same folder;
// - the same folder read again unchanged: a kept listing, an fstat of the
//   folder to see that it is unchanged, the entries kept copied and sorted;
// - first reads of 4 000 and 40 000 entries, of which the shell keeps 400
//   and counts the rest: readdir and a stat of every entry, the 400 first by
//   name kept and sorted, the rest counted;
// - the same folders read again: the kept listing's fstat, its 400 copied,
//   its count;
// - 1 000 and 10 000 long names sharing a prefix, first reads, against as
//   many distinct 8.3 names read the same way (what the aliases cost).
//
// Prints the ratios last.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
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
#include "host/disk_system/folder_listings.h"
#include "host/machine/machine.h"
#include "shell/data_segment.h"

namespace {

// Times the shell's folder code and plain host calls over the same temporary folders, then prints
// the quotients. register_benchmarks gives each run a name, and main builds the same names again
// to look up the times the reporter collected, so both places must change together. The benchmarks
// share one listing_world, which holds the folders, the machine and the drive mapped on them, and
// which is built when a benchmark first asks for it. Shell runs enter through in_shell_program,
// since the directory model needs a running program and its data segment; host runs go straight to
// the folders under the world's root.
constexpr int folder_entries = 400;
// The index is the sort key itself, both as stored in the shell's data segment and as the switch
// value in host_before: 0 name, 1 date, 2 size, 3 type. The words also become part of the
// benchmark names, so the order matters in both uses.
const char* const key_names[] = {"name", "date", "size", "type"};
// The large folders and the name sets of the alias figures, each a folder of
// the benchmark's drive C:.
const int large_counts[] = {4000, 40000};
const int name_set_counts[] = {1000, 10000};

// The division drops the remainder, so counts must be whole thousands: 4000 gives BIG4K, but 4500
// would give BIG4K too and mix two sets in one folder. The longest result here, SHORT10K, has
// exactly eight characters and so still fits an 8.3 name.
std::string thousands_folder(const char* stem, int count) {
    std::string name = stem;
    name += std::to_string(count / 1000);
    name += 'K';
    return name;
}
std::string large_folder(int count) { return thousands_folder("BIG", count); }
std::string long_names_folder(int count) { return thousands_folder("LONG", count); }
std::string short_names_folder(int count) { return thousands_folder("SHORT", count); }

// `format` must take exactly one int, and the finished name must fit 63 characters or snprintf
// cuts it, which could make different numbers share one file.
void make_empty_files(const std::filesystem::path& folder, int count, const char* format) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        std::ofstream(folder / name);
    }
}

// Returns the root, which becomes drive C:, not the BENCH folder in it. The process id keeps runs
// at the same time apart, and the removal clears what an earlier process with the same id left.
std::filesystem::path make_folder() {
    auto root = std::filesystem::temp_directory_path() / ("korvane-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    auto folder = root / "BENCH";
    std::filesystem::create_directories(folder);
    const char* extensions[] = {"TXT", "EXE", "DOC", "", "C", "H", "BAT", "DAT"};
    for (int i = 0; i < folder_entries; ++i) {
        char name[16];
        // Unsigned multiplication wraps, so names, sizes and ages are scattered but the same on
        // each run. For i = 1, h is 2654435761: h % 8 = 1 picks EXE, the name is F68889.EXE, the
        // size 2235 bytes and the age 48055 minutes.
        unsigned h = unsigned(i) * 2654435761u;
        const char* ext = extensions[h % 8];
        std::snprintf(name, sizeof name, "F%05u%s%s", (h >> 8) % 100000, *ext ? "." : "", ext);
        // Entries 0, 25, ... 375 become 16 folders, which count among the 400 and give the
        // folders-first rule something to do.
        if (i % 25 == 0) {
            std::filesystem::create_directories(folder / ("D" + std::to_string(i)));
            continue;
        }
        auto path = folder / name;
        // Two values of h can give the same five digits and extension. Writing to that name again
        // would leave fewer than folder_entries entries, and the count check in shell_read_of
        // would fail.
        if (std::filesystem::exists(path)) path = folder / ("G" + std::to_string(i));
        // The temporary stream closes at the end of this statement, so the contents are written
        // out before last_write_time sets the date; a later flush would put the current time back.
        std::ofstream(path) << std::string((h >> 4) % 3000, 'x');
        auto when = std::filesystem::file_time_type::clock::now() - std::chrono::minutes((h >> 12) % 100000);
        std::filesystem::last_write_time(path, when);
    }
    for (int count : large_counts) make_empty_files(root / large_folder(count), count, "F%07d.DAT");
    for (int count : name_set_counts) {
        // These names share their first 24 characters and have a four-letter extension, so none
        // fits 8.3. The short set has the same number of files, also empty, which leaves the names
        // as the difference between the two.
        make_empty_files(root / long_names_folder(count), count, "Quarterly report number %05d.text");
        make_empty_files(root / short_names_folder(count), count, "Q%07d.TXT");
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

// Members are built in the order declared, and that order is needed: the folders exist before the
// drive is mapped on them, and the machine before the scope and disk system that refer to it.
struct listing_world {
    std::filesystem::path root = make_folder();
    host::machine machine;
    host::machine_scope scope{machine};
    host::disk_system dos{machine, {{'C', root, false, ""}}};
    listing_world() {
        dos.set_console_echo(false);
        dos.install();
        // The folders were written just now; a folder read within the host's
        // timestamp tick of its last change is read afresh each time, so
        // let them settle once.
        ::sleep(2);
    }
    ~listing_world() { std::filesystem::remove_all(root); }
    // C: mapped afresh: the drive knows nothing of its folders.
    void forget_folders() { dos.map_drive({'C', root, false, ""}); }
};

// Built on the first call, which the benchmarks make before their timing loops, so creating some
// 66000 files and the two-second wait stay out of the figures.
listing_world& world() {
    static listing_world w;
    return w;
}

// Runs `body` inside a shell program of the machine, with a fresh data
// segment, the sort key set and the list of `folder` taken.
template <typename Body>
void in_shell_program(int key, const std::string& folder, Body body) {
    listing_world& w = world();
    w.machine.run_program(
        [&](std::uint16_t psp) {
            // Segments count in units of 16 bytes, so 0x10 more skips the 256 bytes of the program
            // segment prefix: a psp of 0x1000 puts the data at 0x1010.
            data_segment_start(std::uint16_t(psp + 0x10));
            directory_model_init();
            dirs_data().sort_key = std::uint16_t(key);
            body(folder_list_get('C', folder.c_str(), "*", "*", 0x10));
            w.machine.end_program(0);
        },
        "");
}

// read_folder of `folder` over and over; with `first`, the drive is mapped
// afresh before each read (not timed).
void shell_read_of(benchmark::State& state, int key, const std::string& folder, int entries, bool first) {
    in_shell_program(key, folder, [&](folder_list* list) {
        // Read again means kept: a benchmark run before may have mapped the
        // drive afresh.
        if (!first) read_folder(list);
        for (auto _ : state) {
            if (first) {
                state.PauseTiming();
                world().forget_folders();
                state.ResumeTiming();
            }
            read_folder(list);
            benchmark::DoNotOptimize(list->entries);
        }
        // `found` is compared with the full size of the folder, 40000 for the largest, not with
        // the 400 entries kept. A short read would otherwise pass for a fast one.
        if (list->found != entries) state.SkipWithError("the folder did not read whole");
    });
}

// A first read on the calling thread alone, none of its entries' calls
// spread over the workers: where the workers stop paying for their waking.
void shell_first_read_serial(benchmark::State& state, const std::string& folder, int entries) {
    auto& parallel = host::folder_listings::parallel_from;
    const std::size_t was = parallel;
    // The largest std::size_t, a threshold no folder here reaches. The setting is shared by the
    // whole process, so it is put back below for the benchmarks that follow.
    parallel = std::size_t(-1);
    shell_read_of(state, 0, folder, entries, true);
    parallel = was;
}

void shell_read(benchmark::State& state, int key) { shell_read_of(state, key, "BENCH", folder_entries, false); }
void shell_first_read(benchmark::State& state, int key) { shell_read_of(state, key, "BENCH", folder_entries, true); }

void host_read_of(benchmark::State& state, int key, const std::string& name) {
    std::string folder = (world().root / name).string();
    std::vector<host_entry> entries;
    for (auto _ : state) {
        entries.clear();
        DIR* d = ::opendir(folder.c_str());
        while (dirent* e = ::readdir(d)) {
            // Drops the . and .. entries; no file made by make_folder begins with a dot.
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

void host_read(benchmark::State& state, int key) { host_read_of(state, key, "BENCH"); }

std::vector<host_entry> host_entries_of(const std::filesystem::path& folder) {
    std::vector<host_entry> entries;
    DIR* d = ::opendir(folder.c_str());
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, 0) != 0) continue;
        entries.push_back({e->d_name, std::int64_t(st.st_size), std::int64_t(st.st_mtime), S_ISDIR(st.st_mode)});
    }
    ::closedir(d);
    return entries;
}

// The peer of a first read of a large folder: every entry read and looked
// at, the 400 first by name kept and sorted by the key, all counted.
void host_first_400_of(benchmark::State& state, const std::string& name) {
    std::string folder = (world().root / name).string();
    for (auto _ : state) {
        std::vector<host_entry> entries = host_entries_of(folder);
        const std::size_t kept = std::min<std::size_t>(entries.size(), folder_entries);
        std::partial_sort(entries.begin(), entries.begin() + long(kept), entries.end(),
                          [](auto& a, auto& b) { return a.name < b.name; });
        entries.resize(kept);
        std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return host_before(a, b, 0); });
        benchmark::DoNotOptimize(entries.data());
    }
}

// The peer of a read again: a listing kept from one read, an fstat of the
// folder to see it unchanged, then the entries kept (at most 400, by name)
// copied and sorted by the key, and the count of the rest.
void host_kept_read_of(benchmark::State& state, int key, const std::string& name) {
    const std::filesystem::path folder = world().root / name;
    std::vector<host_entry> kept = host_entries_of(folder);
    const std::size_t total = kept.size();
    std::sort(kept.begin(), kept.end(), [](auto& a, auto& b) { return a.name < b.name; });
    kept.resize(std::min<std::size_t>(kept.size(), folder_entries));
    struct stat seen {};
    ::stat(folder.c_str(), &seen);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<host_entry> entries;
    std::size_t counted = 0;
    for (auto _ : state) {
        struct stat now {};
        if (::fstat(fd, &now) != 0 || now.st_mtim.tv_nsec != seen.st_mtim.tv_nsec) state.SkipWithError("changed");
        entries = kept;
        counted = total;
        std::sort(entries.begin(), entries.end(), [key](auto& a, auto& b) { return host_before(a, b, key); });
        benchmark::DoNotOptimize(entries.data());
        benchmark::DoNotOptimize(counted);
    }
    ::close(fd);
}

void host_kept_read(benchmark::State& state, int key) { host_kept_read_of(state, key, "BENCH"); }

// The sorts alone: sort_entries over the list read once, against std::sort of
// the host entries read once. Each pass starts from the order the disk gave.
void shell_sort(benchmark::State& state, int key) {
    in_shell_program(key, "BENCH", [&](folder_list* list) {
        read_folder(list);
        std::vector<dir_entry*> disk_order;
        for (dir_entry* e = list->entries; e; e = e->next) disk_order.push_back(e);
        for (auto _ : state) {
            state.PauseTiming();
            // sort_entries works on the linked list itself, so the links are rebuilt from the
            // saved pointers, untimed. Without this, the second pass would get a list already in
            // order.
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
        // Counted from the file clock's own epoch, which need not be that of st_mtime in
        // host_read_of; the values are only compared with each other.
        auto mtime = std::chrono::duration_cast<std::chrono::seconds>(e.last_write_time().time_since_epoch());
        read.push_back({e.path().filename().string(), e.is_directory() ? 0 : std::int64_t(e.file_size()),
                        std::int64_t(mtime.count()), e.is_directory()});
    }
    std::vector<host_entry> entries;
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the unsorted order outside the timing, as the relinking in shell_sort does.
        entries = read;
        state.ResumeTiming();
        std::sort(entries.begin(), entries.end(), [key](auto& a, auto& b) { return host_before(a, b, key); });
        benchmark::DoNotOptimize(entries.data());
    }
}

// Gives names such as read_large_first/4000, for registering and for looking up alike.
std::string count_name(const char* what, int count) { return std::string(what) + "/" + std::to_string(count); }

void register_benchmarks() {
    for (int key = 0; key < 4; ++key) {
        benchmark::RegisterBenchmark((std::string("read_folder/") + key_names[key]).c_str(), shell_read, key);
        benchmark::RegisterBenchmark((std::string("read_folder_first/") + key_names[key]).c_str(), shell_first_read,
                                     key);
        benchmark::RegisterBenchmark((std::string("readdir_stat_sort/") + key_names[key]).c_str(), host_read, key);
        benchmark::RegisterBenchmark((std::string("kept_listing/") + key_names[key]).c_str(), host_kept_read, key);
        benchmark::RegisterBenchmark((std::string("sort_entries/") + key_names[key]).c_str(), shell_sort, key);
        benchmark::RegisterBenchmark((std::string("std_sort/") + key_names[key]).c_str(), host_sort, key);
    }
    benchmark::RegisterBenchmark("read_folder_first_serial", shell_first_read_serial, std::string("BENCH"),
                                 folder_entries);
    benchmark::RegisterBenchmark(count_name("read_large_first_serial", 4000).c_str(), shell_first_read_serial,
                                 large_folder(4000), 4000);
    for (int count : large_counts) {
        std::string folder = large_folder(count);
        benchmark::RegisterBenchmark(count_name("read_large_first", count).c_str(), shell_read_of, 0, folder, count,
                                     true);
        benchmark::RegisterBenchmark(count_name("read_large_again", count).c_str(), shell_read_of, 0, folder, count,
                                     false);
        benchmark::RegisterBenchmark(count_name("readdir_stat_first_400", count).c_str(), host_first_400_of, folder);
        benchmark::RegisterBenchmark(count_name("kept_listing_large", count).c_str(), host_kept_read_of, 0, folder);
    }
    for (int count : name_set_counts) {
        benchmark::RegisterBenchmark(count_name("read_long_names_first", count).c_str(), shell_read_of, 0,
                                     long_names_folder(count), count, true);
        benchmark::RegisterBenchmark(count_name("read_short_names_first", count).c_str(), shell_read_of, 0,
                                     short_names_folder(count), count, true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_benchmarks();
    std::vector<char*> args = bench::with_repeated_runs(argc, argv, 9);
    int arg_count = int(args.size()) - 1;
    benchmark::Initialize(&arg_count, args.data());
    bench::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ns = [&](const std::string& name) {
        auto it = reporter.nanoseconds.find(name);
        return it == reporter.nanoseconds.end() ? 0.0 : it->second;
    };
    std::printf(
        "\nread_folder of %d entries: first read against readdir + stat + std::sort; read again against a kept\n"
        "listing (fstat of the folder, the entries copied and sorted); sort_entries against std::sort:\n",
        folder_entries);
    for (const char* key : key_names) {
        double again = ns(std::string("read_folder/") + key), first = ns(std::string("read_folder_first/") + key);
        double peer = ns(std::string("readdir_stat_sort/") + key), kept = ns(std::string("kept_listing/") + key);
        double sort = ns(std::string("sort_entries/") + key), std_sort = ns(std::string("std_sort/") + key);
        if (peer > 0 && first > 0 && again > 0 && kept > 0 && std_sort > 0)
            std::printf("  sort by %-4s  first read %.2fx (%.2f ms), read again %.2fx, sort alone %.2fx\n", key,
                        first / peer, first / 1e6, again / kept, sort / std_sort);
    }
    {
        double serial = ns("read_folder_first_serial"), workers = ns("read_folder_first/name");
        double large_serial = ns(count_name("read_large_first_serial", 4000));
        double large_workers = ns(count_name("read_large_first", 4000));
        if (serial > 0 && workers > 0 && large_serial > 0 && large_workers > 0)
            std::printf("\nfirst reads on one thread against the workers: %d entries %.2fx, 4000 entries %.2fx\n",
                        folder_entries, serial / workers, large_serial / large_workers);
    }
    std::printf(
        "\nfolders the shell keeps 400 of: first read against readdir + stat of every entry, the 400 first by\n"
        "name kept and sorted; read again against a kept listing (fstat, its 400 copied and sorted, its count):\n");
    for (int count : large_counts) {
        double first = ns(count_name("read_large_first", count)), again = ns(count_name("read_large_again", count));
        double peer = ns(count_name("readdir_stat_first_400", count));
        double kept = ns(count_name("kept_listing_large", count));
        if (peer > 0 && first > 0 && again > 0 && kept > 0)
            std::printf("  %6d entries  first read %.2fx (%.2f ms), read again %.2fx (%.3f ms)\n", count, first / peer,
                        first / 1e6, again / kept, again / 1e6);
    }
    std::printf("\nlong names sharing a prefix against as many distinct 8.3 names, first reads:\n");
    for (int count : name_set_counts) {
        double long_names = ns(count_name("read_long_names_first", count));
        double short_names = ns(count_name("read_short_names_first", count));
        if (short_names > 0 && long_names > 0)
            std::printf("  %6d names  %.2fx (%.2f ms against %.2f ms)\n", count, long_names / short_names,
                        long_names / 1e6, short_names / 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
