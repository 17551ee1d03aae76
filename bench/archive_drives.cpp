// Archive drives against bsdtar, in the same run, on a ZIP of 1000 files
// of 4 KiB in 10 folders that bsdtar made from a folder (so its entries
// stand in the folder's own order, not the order DOS lists them in):
//
// - mapping and listing: the drive opened on the ZIP (its index read) and
//   every folder listed, in this process, against `bsdtar -tf` of it as a
//   whole process, and against libarchive reading the same headers in this
//   process (the floor: what bsdtar does but for starting);
// - copying all of it out through the desktop: the real korvane, headless,
//   the archive's disk icon dropped on the hard disk's icon and the
//   confirmation answered, timed from the Enter to the program waiting for
//   input again (as bench_copying), against `bsdtar -xf` of it as a whole
//   process into another folder of the same file system;
// - one large file of a 100 MiB tar.gz read through the drive, from its
//   start and back to front, against `bsdtar -xf` of that file.
//
// Rounds alternate subject and peer; the figures are medians, as the
// subject's time over the peer's (1.00: as fast as bsdtar).
//
//   bench_archive_drives [--runs N] [--program PATH]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/browsing_runs.h"
#include "bench/desktop_dumps.h"
#include "host/disk_system/archive_drive.h"
#include "host/disk_system/archive_reader.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int folders = 10, files_each = 100;
constexpr std::size_t file_bytes = 4096;

// The tree: long names ("Level 3/Saved game 57.dat"), which DOS sees by
// aliases, or 8.3 names ("LEVEL3/SAVE57.DAT"), as DOS-era collections hold.
std::string folder_name(bool long_names, int d) { return (long_names ? "Level " : "LEVEL") + std::to_string(d); }
std::string file_name(bool long_names, int f) {
    return long_names ? "Saved game " + std::to_string(f) + ".dat" : "SAVE" + std::to_string(f) + ".DAT";
}

class bench_folders {
public:
    explicit bench_folders(bool long_names)
        : long_names_(long_names),
          root_(fs::temp_directory_path() / ("korvane-bench-archives-" + std::to_string(::getpid()))) {
        for (const char* f : {"C", "PEER", "home", "tree/GAMES"}) fs::create_directories(root_ / f);
        std::uint32_t x = 1;
        for (int d = 0; d < folders; ++d) {
            const fs::path folder = root_ / "tree/GAMES" / folder_name(long_names, d);
            fs::create_directories(folder);
            for (int f = 0; f < files_each; ++f) {
                std::string text(file_bytes, ' ');
                for (auto& c : text) c = "abcdefgh \n"[(x = x * 1103515245 + 12345) >> 28 & 7];
                std::ofstream(folder / file_name(long_names, f), std::ios::binary) << text;
            }
        }
    }
    ~bench_folders() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }
    bool long_names() const { return long_names_; }
    fs::path zip() const { return root_ / "collection.zip"; }
    std::vector<std::pair<std::string, std::string>> environment() const {
        return browsing::own_user_folders(root_ / "home");
    }
    void clear(const char* folder) const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root_ / folder)) fs::remove_all(e.path(), ec);
    }

private:
    bool long_names_;
    fs::path root_;
};

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The drive mapped afresh and every folder listed; the entries seen.
std::size_t map_and_list(const fs::path& zip) {
    std::string why;
    auto drive = host::archive_drive::open(zip, {{}, fs::temp_directory_path(), {}}, why);
    if (!drive) return 0;
    std::size_t seen = 0;
    std::function<void(const host::dos_path&)> walk = [&](const host::dos_path& folder) {
        for (const host::dos_entry& e : drive->list(folder).value) {
            if (e.name == "." || e.name == "..") continue;
            ++seen;
            host::dos_path p = folder;
            p.push_back(e.name);
            if (e.attributes & host::dos_attribute::folder) walk(p);
        }
    };
    walk({});
    return seen;
}

// libarchive's own pass over the headers, as bsdtar -t makes it.
std::size_t read_headers(const fs::path& zip) {
    const int fd = ::open(zip.c_str(), O_RDONLY);
    std::string why;
    std::size_t seen = 0;
    if (auto r = host::archive_reader::open_file(fd, why)) {
        host::archive_header h;
        while (r->next(h) == host::archive_reader::step::entry) ++seen;
    }
    ::close(fd);
    return seen;
}

using browsing::centre_of;
using browsing::labelled;

// Drive D: is the ZIP, or (`from_folder`) the folder it was made of.
std::vector<std::string> korvane_arguments(const fs::path& program, const bench_folders& b, const std::string& script,
                                           bool from_folder = false) {
    const fs::path d = from_folder ? b.root() / "tree" : b.zip();
    return {program.string(), "--drive", "C=" + (b.root() / "C").string(), "--drive", "D=" + d.string(), "--headless",
            "--script",       script};
}

// The script lines that drop the archive's disk on the hard disk.
std::optional<std::string> find_drop(const fs::path& program, const bench_folders& b) {
    const fs::path script = b.root() / "desk.txt", out = b.root() / "out-desk";
    std::ofstream(script) << "dump desk.json\n";
    if (browsing::run_program(korvane_arguments(program, b, script.string()), out, b.environment()).exit_code != 0)
        return std::nullopt;
    std::ifstream in(out / "desk.json");
    json desk = json::parse(in, nullptr, false);
    const json* hard = desk.is_discarded() ? nullptr : labelled(desk, "Hard disk");
    const json* archive = desk.is_discarded() ? nullptr : labelled(desk, "Disk D");
    if (!hard || !archive) return std::nullopt;
    const std::string from = centre_of((*archive)["rect"]), to = centre_of((*hard)["rect"]);
    return "click " + from + "\nmove " + from + "\npress\nmove " + to + "\nrelease\n";
}

std::optional<double> desktop_copy(const fs::path& program, const bench_folders& b, const std::string& drop,
                                   bool from_folder = false) {
    browsing::live_session run(korvane_arguments(program, b, "-", from_folder), b.root() / "out-live", b.environment());
    if (!run.feed(drop)) return std::nullopt;  // the confirmation waits
    std::optional<double> t = run.feed("key Enter\n", 600);
    if (run.finish() != 0) return std::nullopt;
    return t;
}

double ratio_of_medians(std::vector<double> a, std::vector<double> b) {
    return browsing::median(std::move(a)) / browsing::median(std::move(b));
}

// Both figures for one tree; 0 when all ran.
int measure(const fs::path& program, int runs, const bench_folders& b) {
    if (browsing::run_program(
            {"/usr/bin/bsdtar", "--format", "zip", "-cf", b.zip().string(), "-C", (b.root() / "tree").string(), "."},
            b.root() / "out-make", {})
            .exit_code != 0) {
        std::fprintf(stderr, "bsdtar could not make the ZIP\n");
        return 1;
    }
    std::printf("A ZIP of %d files of %zu bytes in %d folders, %s, made by bsdtar; medians of %d rounds.\n\n",
                folders * files_each, file_bytes, folders, b.long_names() ? "long names" : "8.3 names", runs);

    // Mapping and listing.
    std::vector<double> ours, bsdtar, headers;
    for (int r = -1; r < runs; ++r) {
        std::size_t seen = 0;
        const double a = seconds_of([&] { seen = map_and_list(b.zip()); });
        const browsing::run_result t =
            browsing::run_program({"/usr/bin/bsdtar", "-tf", b.zip().string()}, b.root() / "out-list", {});
        const double h = seconds_of([&] { read_headers(b.zip()); });
        if (seen != std::size_t(folders * (files_each + 1) + 1) || t.exit_code != 0) {
            std::fprintf(stderr, "a listing round failed (%zu entries seen)\n", seen);
            return 1;
        }
        if (r < 0) continue;  // warms the page cache
        ours.push_back(a), bsdtar.push_back(t.seconds), headers.push_back(h);
    }
    std::printf("%-44s %8.2f ms\n", "map the drive and list every folder", browsing::median(ours) * 1e3);
    std::printf("%-44s %8.2f ms\n", "bsdtar -tf (a whole process)", browsing::median(bsdtar) * 1e3);
    std::printf("%-44s %8.2f ms\n", "libarchive's pass over the headers", browsing::median(headers) * 1e3);
    std::printf("%-44s %8.2f x bsdtar -tf\n", "mapping and listing", ratio_of_medians(ours, bsdtar));
    std::printf("%-44s %8.2f x the headers' pass\n\n", "mapping and listing", ratio_of_medians(ours, headers));

    // Copying all of it out.
    if (program.empty() || !fs::exists(program) || !browsing::live_session::supported()) {
        std::printf("korvane is not built, or this system does not show what a program waits for: no copy times\n");
        return 0;
    }
    std::optional<std::string> drop = find_drop(program, b);
    if (!drop) {
        std::fprintf(stderr, "no Hard disk or Disk D icon on the desktop\n");
        return 1;
    }
    // The same tree copied from a folder drive: what the desktop's copy
    // costs whatever the source.
    std::vector<double> copies, extracts, folder_copies;
    for (int r = -1; r < runs; ++r) {
        b.clear("C");
        std::optional<double> f = desktop_copy(program, b, *drop, true);
        b.clear("C"), b.clear("PEER");
        std::optional<double> a = desktop_copy(program, b, *drop);
        const browsing::run_result x = browsing::run_program(
            {"/usr/bin/bsdtar", "-xf", b.zip().string(), "-C", (b.root() / "PEER").string()}, b.root() / "out-x", {});
        const fs::path copied =
            b.root() / "C" / "GAMES" / folder_name(b.long_names(), 9) / file_name(b.long_names(), files_each - 1);
        if (!a || !f || x.exit_code != 0 || !fs::exists(copied) || fs::file_size(copied) != file_bytes) {
            std::fprintf(stderr, "a copying round failed\n");
            return 1;
        }
        if (r < 0) continue;
        copies.push_back(*a), extracts.push_back(x.seconds), folder_copies.push_back(*f);
    }
    std::printf("%-44s %8.2f ms\n", "copy all out through the desktop", browsing::median(copies) * 1e3);
    std::printf("%-44s %8.2f ms\n", "bsdtar -xf (a whole process)", browsing::median(extracts) * 1e3);
    std::printf("%-44s %8.2f ms\n", "the same tree from a folder drive", browsing::median(folder_copies) * 1e3);
    std::printf("%-44s %8.2f x bsdtar -xf\n", "copying all out", ratio_of_medians(copies, extracts));
    std::printf("%-44s %8.2f x the folder drive's copy\n", "copying all out", ratio_of_medians(copies, folder_copies));
    return 0;
}

// One file of 5 MiB read out of a tar.gz of 20 such files (100 MiB of
// bytes that do not compress), the last one in the archive, against
// `bsdtar -xf` of that one file: read from its start through the drive
// already mapped, and read back to front (a seek to the middle first),
// which has it extracted into the cache. Reaching the last file inflates
// the whole stream in both, as it would in a solid 7z.
int measure_large_archive(int runs) {
    const fs::path root = fs::temp_directory_path() / ("korvane-bench-large-" + std::to_string(::getpid()));
    struct clean_up {
        fs::path p;
        ~clean_up() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } gone{root};
    fs::create_directories(root / "tree");
    fs::create_directories(root / "PEER");
    std::uint64_t x = 88172645463325252ull;
    std::string part(5u << 20, '\0');
    for (int n = 0; n < 20; ++n) {
        for (std::size_t i = 0; i + 8 <= part.size(); i += 8) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            std::memcpy(part.data() + i, &x, 8);
        }
        std::ofstream(root / "tree" / ("PART" + std::to_string(10 + n) + ".DAT"), std::ios::binary) << part;
    }
    const fs::path archive = root / "large.tgz";
    if (browsing::run_program({"/usr/bin/bsdtar", "-czf", archive.string(), "-C", (root / "tree").string(), "."},
                              root / "out-make", {})
            .exit_code != 0) {
        std::fprintf(stderr, "bsdtar could not make the tar.gz\n");
        return 1;
    }
    // The last file in the archive's order: its stored path and DOS name.
    std::string why;
    auto drive = host::archive_drive::open(archive, {{}, root, {}}, why);
    if (!drive) return std::fprintf(stderr, "%s\n", why.c_str()), 1;
    const host::archive_node* last = nullptr;
    for (const auto& n : drive->index().nodes)
        if (!n.folder && n.data && (!last || *n.data > *last->data)) last = &n;
    if (!last) return 1;
    const host::dos_path path = {last->dos_name};
    std::string stored;
    {
        const int fd = ::open(archive.c_str(), O_RDONLY);
        auto r = host::archive_reader::open_file(fd, why);
        host::archive_header h;
        while (r && r->next(h) == host::archive_reader::step::entry) stored = h.path;
        ::close(fd);
    }
    std::vector<char> buffer(64 * 1024);
    auto read_rest = [&](host::drive_file& f) {
        std::uint64_t total = 0;
        for (;;) {
            auto n = f.read(buffer.data(), std::uint32_t(buffer.size()));
            if (!n.ok() || n.value == 0) return total;
            total += n.value;
        }
    };
    std::vector<double> mapping, onwards, backwards, peer;
    for (int r = -1; r < runs; ++r) {
        std::unique_ptr<host::archive_drive> d;
        const double m = seconds_of([&] { d = host::archive_drive::open(archive, {{}, root, {}}, why); });
        std::uint64_t got = 0;
        const double a = seconds_of([&] {
            auto f = d->open(path, host::file_access::read);
            if (f.ok()) got = read_rest(*f.value);
        });
        d = host::archive_drive::open(archive, {{}, root, {}}, why);
        std::uint64_t got_back = 0;
        const double b = seconds_of([&] {
            auto f = d->open(path, host::file_access::read);
            if (!f.ok()) return;
            f.value->seek(std::int64_t(last->size / 2), 0);
            read_rest(*f.value);
            f.value->seek(0, 0);
            got_back = read_rest(*f.value);
        });
        const browsing::run_result t = browsing::run_program(
            {"/usr/bin/bsdtar", "-xf", archive.string(), "-C", (root / "PEER").string(), stored}, root / "out-x", {});
        if (got != last->size || got_back != last->size || t.exit_code != 0) {
            std::fprintf(stderr, "a round of the large archive failed\n");
            return 1;
        }
        if (r < 0) continue;
        mapping.push_back(m), onwards.push_back(a), backwards.push_back(b), peer.push_back(t.seconds);
    }
    std::printf("The last file of 5 MiB in a tar.gz of 100 MiB; medians of %d rounds.\n\n", runs);
    std::printf("%-44s %8.2f ms\n", "map the drive (every header read)", browsing::median(mapping) * 1e3);
    std::printf("%-44s %8.2f ms\n", "open and read it from its start", browsing::median(onwards) * 1e3);
    std::printf("%-44s %8.2f ms\n", "read it back to front (extracted once)", browsing::median(backwards) * 1e3);
    std::printf("%-44s %8.2f ms\n", "bsdtar -xf of that file (a whole process)", browsing::median(peer) * 1e3);
    std::printf("%-44s %8.2f x bsdtar -xf\n", "reading it from its start", ratio_of_medians(onwards, peer));
    std::printf("%-44s %8.2f x bsdtar -xf\n", "reading it back to front", ratio_of_medians(backwards, peer));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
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
    for (bool long_names : {true, false}) {
        const bench_folders b(long_names);
        if (int failed = measure(program, runs, b)) return failed;
        std::printf("\n");
    }
    return measure_large_archive(runs);
}
