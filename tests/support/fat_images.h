#pragma once
// Disk images made and judged by the tools of dosfstools and mtools, which
// are not ours: mkfs.fat makes them, fsck.fat -n says whether they are
// clean, and mcopy, mdir, mattrib and mtype read and write them. A
// hard-disk image holds one partition, from 1 MiB on.
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace host::testing {

// The output of a command run through the shell, and its exit code.
struct tool_run {
    std::string output;
    int code = -1;
};

inline tool_run run_tool(const std::string& command) {
    tool_run r;
    // mtools checks geometry that hard-disk images need not have.
    std::string full = "MTOOLS_SKIP_CHECK=1 " + command + " 2>&1";
    FILE* p = ::popen(full.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string shell_quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One kind of image: a diskette of `kilobytes`, or a partition of FAT
// `bits` in a hard-disk image of `kilobytes`.
struct image_kind {
    const char* name;
    std::uint32_t kilobytes;
    int partition_bits;  // 0: a diskette
};

constexpr std::uint64_t partition_start = 1024 * 1024;

class fat_image {
public:
    fat_image(std::filesystem::path path, image_kind kind, const std::string& label = {})
        : path_(std::move(path)), kind_(kind) {
        std::string name = label.empty() ? "" : " -n " + shell_quoted(label);
        if (!kind.partition_bits) {
            made_ = run_tool("mkfs.fat -C" + name + " " + shell_quoted(path_) + " " + std::to_string(kind.kilobytes));
            return;
        }
        {
            std::ofstream out(path_, std::ios::binary);
            std::vector<char> sector(512, 0);
            std::uint32_t first = partition_start / 512, count = kind.kilobytes * 2 - first;
            char* e = &sector[446];
            e[0] = char(0x80);
            e[4] = char(kind.partition_bits == 32 ? 0x0C : 0x06);
            for (int i = 0; i < 4; ++i) e[8 + i] = char(first >> (8 * i)), e[12 + i] = char(count >> (8 * i));
            sector[510] = char(0x55), sector[511] = char(0xAA);
            out.write(sector.data(), 512);
        }
        std::filesystem::resize_file(path_, std::uint64_t(kind.kilobytes) * 1024);
        std::string fat = kind.partition_bits == 32 ? " -F 32 -s 1" : " -F 16";
        made_ = run_tool("mkfs.fat" + fat + name + " --offset " + std::to_string(partition_start / 512) + " " +
                         shell_quoted(path_) + " " + std::to_string(kind.kilobytes - partition_start / 1024));
    }

    const std::filesystem::path& path() const { return path_; }
    bool made() const { return made_.code == 0; }
    const std::string& mkfs_output() const { return made_.output; }
    // What mtools' -i takes for the file system.
    std::string spec() const { return shell_quoted(path_.string() + (kind_.partition_bits ? "@@1M" : "")); }

    // fsck.fat -n of the file system (a partition checked from a copy).
    tool_run check() const {
        if (!kind_.partition_bits) return run_tool("fsck.fat -n " + shell_quoted(path_));
        std::string part = path_.string() + ".partition";
        run_tool("dd if=" + shell_quoted(path_) + " of=" + shell_quoted(part) + " bs=1M skip=1 status=none");
        tool_run r = run_tool("fsck.fat -n " + shell_quoted(part));
        std::filesystem::remove(part);
        return r;
    }
    tool_run mtools(const std::string& tool, const std::string& arguments) const {
        return run_tool(tool + " -i " + spec() + " " + arguments);
    }
    // mdir's bare listing of everything below the root: long names where
    // there are, folders ending in '/'.
    std::string names() const { return mtools("mdir", "-b -/ ::/").output; }
    std::string type(const std::string& dos_path) const {
        return mtools("mtype", shell_quoted("::" + dos_path)).output;
    }
    bool put(const std::filesystem::path& host, const std::string& dos_path) const {
        return mtools("mcopy", "-o " + shell_quoted(host.string()) + " " + shell_quoted("::" + dos_path)).code == 0;
    }

private:
    std::filesystem::path path_;
    image_kind kind_;
    tool_run made_;
};

inline std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// fsck.fat's verdict in a form a test failure shows.
inline std::string verdict(const tool_run& r) { return r.code == 0 ? "clean" : r.output; }

}  // namespace host::testing
