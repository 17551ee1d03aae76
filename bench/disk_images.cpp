// Image drives against mtools, in the same run, on 1.44 MB diskette images
// that mkfs.fat made:
//
// - copying 200 files of 4 KiB into the image, and one file of 1 MiB: the
//   image drive mapped, each host file read and written into a new file of
//   the drive, in this process, against one `mcopy -i IMAGE FILES... ::/`
//   of the same files as a whole process;
// - listing a full root (224 entries): the drive mapped and its root
//   listed, against `mdir -i IMAGE ::/` as a whole process.
//
// Each round starts from a fresh copy of the empty image (not timed). Each
// benchmark is repeated in a shuffled order and the ratios use medians:
// the subject's time over the peer's (1.00: as fast as mtools).
//
//   bench_disk_images [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "host/disk_system/fat/image_drive.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int small_files = 200;

// The files to copy, the empty image, the image being written.
class bench_files {
public:
    bench_files() : root_(fs::temp_directory_path() / ("korvane-bench-images-" + std::to_string(::getpid()))) {
        fs::create_directories(root_ / "small");
        for (int i = 0; i < small_files; ++i) write(small_file(i), std::string(4096, char('a' + i % 26)));
        write(large_file(), std::string(1 << 20, 'L'));
        run({"mkfs.fat", "-C", empty().string(), "1440"});
        std::ifstream in(empty(), std::ios::binary);
        empty_bytes_.assign(std::istreambuf_iterator<char>(in), {});
        // A full root: 224 entries, made by mtools into its own image.
        fresh(full_root());
        std::vector<std::string> copy{"mcopy", "-i", full_root().string()};
        for (int i = 0; i < small_files; ++i) copy.push_back(small_file(i).string());
        for (int i = small_files; i < 224; ++i) {
            fs::path extra = root_ / "small" / ("G" + std::to_string(i) + ".TXT");
            write(extra, "x");
            copy.push_back(extra.string());
        }
        copy.push_back("::/");
        run(copy);
    }
    ~bench_files() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path small_file(int i) const {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.DAT", i);
        return root_ / "small" / name;
    }
    std::string small_name(int i) const { return small_file(i).filename().string(); }
    fs::path large_file() const { return root_ / "LARGE.DAT"; }
    fs::path empty() const { return root_ / "empty.ima"; }
    fs::path target() const { return root_ / "target.ima"; }
    fs::path full_root() const { return root_ / "full.ima"; }
    void fresh(const fs::path& image) const { write(image, empty_bytes_); }
    bool ok() const { return ok_; }

    // Runs a tool with its output thrown away; false when it failed.
    bool run(const std::vector<std::string>& words) {
        std::vector<char*> argv;
        std::vector<std::string> copy = words;
        for (auto& w : copy) argv.push_back(w.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = -1;
        int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (spawned == 0) ::waitpid(child, &status, 0);
        bool fine = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        ok_ = ok_ && fine;
        return fine;
    }

private:
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    fs::path root_;
    std::string empty_bytes_;
    bool ok_ = true;
};

bench_files& files() {
    static bench_files f;
    return f;
}

// One host file copied into a new file of the drive, as the copy engine
// copies between drives: read through a buffer, written in one go.
bool copy_in(host::drive& d, const fs::path& from, const std::string& name, std::vector<char>& buffer) {
    int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto to = d.create({name}, 0);
    bool fine = to.ok();
    for (ssize_t n; fine && (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        fine = to.value->write(buffer.data(), std::uint32_t(n)).value == std::uint32_t(n);
    ::close(fd);
    return fine;
}

void korvane_copy_small(benchmark::State& state) {
    bench_files& f = files();
    std::vector<char> buffer(256 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh(f.target());
        state.ResumeTiming();
        auto image = host::image_drive::open(f.target().string(), 0);
        if (!image.drive) state.SkipWithError(image.why.c_str());
        for (int i = 0; image.drive && i < small_files; ++i)
            if (!copy_in(*image.drive, f.small_file(i), f.small_name(i), buffer)) state.SkipWithError("a copy failed");
    }
}

void mcopy_copy_small(benchmark::State& state) {
    bench_files& f = files();
    std::vector<std::string> words{"mcopy", "-i", f.target().string()};
    for (int i = 0; i < small_files; ++i) words.push_back(f.small_file(i).string());
    words.push_back("::/");
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh(f.target());
        state.ResumeTiming();
        if (!f.run(words)) state.SkipWithError("mcopy failed");
    }
}

void korvane_copy_large(benchmark::State& state) {
    bench_files& f = files();
    std::vector<char> buffer(256 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh(f.target());
        state.ResumeTiming();
        auto image = host::image_drive::open(f.target().string(), 0);
        if (!image.drive || !copy_in(*image.drive, f.large_file(), "LARGE.DAT", buffer))
            state.SkipWithError("the copy failed");
    }
}

void mcopy_copy_large(benchmark::State& state) {
    bench_files& f = files();
    for (auto _ : state) {
        state.PauseTiming();
        f.fresh(f.target());
        state.ResumeTiming();
        if (!f.run({"mcopy", "-i", f.target().string(), f.large_file().string(), "::/"}))
            state.SkipWithError("mcopy failed");
    }
}

void korvane_list_full_root(benchmark::State& state) {
    bench_files& f = files();
    std::size_t seen = 0;
    for (auto _ : state) {
        auto image = host::image_drive::open(f.full_root().string(), 0);
        if (!image.drive) state.SkipWithError(image.why.c_str());
        auto listed = image.drive ? image.drive->list({}) : host::dos_result<std::vector<host::dos_entry>>{};
        seen = listed.value.size();
        benchmark::DoNotOptimize(seen);
    }
    if (seen != 224) state.SkipWithError("the root does not hold 224 entries");
}

void mdir_list_full_root(benchmark::State& state) {
    bench_files& f = files();
    for (auto _ : state)
        if (!f.run({"mdir", "-i", f.full_root().string(), "::/"})) state.SkipWithError("mdir failed");
}

}  // namespace

BENCHMARK(korvane_copy_small)->Unit(benchmark::kMillisecond);
BENCHMARK(mcopy_copy_small)->Unit(benchmark::kMillisecond);
BENCHMARK(korvane_copy_large)->Unit(benchmark::kMillisecond);
BENCHMARK(mcopy_copy_large)->Unit(benchmark::kMillisecond);
BENCHMARK(korvane_list_full_root)->Unit(benchmark::kMicrosecond);
BENCHMARK(mdir_list_full_root)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    std::vector<char*> args = bench::with_repeated_runs(argc, argv, 9);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    if (!files().ok()) {
        std::fprintf(stderr, "bench_disk_images: mkfs.fat or mcopy did not run\n");
        return 1;
    }
    bench::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nKorvane's image drive against mtools (median times; below 1.00 is faster):\n");
    reporter.print_ratio("korvane_copy_small", "mcopy_copy_small");
    reporter.print_ratio("korvane_copy_large", "mcopy_copy_large");
    reporter.print_ratio("korvane_list_full_root", "mdir_list_full_root");
    benchmark::Shutdown();
    return 0;
}
