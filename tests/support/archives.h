#pragma once
// Archives for tests and benchmarks, made by the tools people make them
// with (bsdtar, Python's zipfile and tarfile, genisoimage, xorriso, zip),
// and an archive's own listing as `bsdtar -tvf` gives it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korvane_test {

// A path as a shell word.
inline std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; true when it exits with 0.
inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

// Runs a Python program given as text, with `args` after it.
inline bool run_python(const std::string& program, const std::vector<std::string>& args) {
    std::string command = "python3 -c " + quoted(program);
    for (const auto& a : args) command += " " + quoted(a);
    return run(command);
}

// The whole tree of `folder` in a ZIP, names in byte order, each file
// deflated, through Python's zipfile (which writes no folder entries
// unless asked; these are asked for).
inline bool zip_with_python(const std::filesystem::path& folder, const std::filesystem::path& out) {
    return run_python(
        "import os, sys, zipfile\n"
        "root, out = sys.argv[1], sys.argv[2]\n"
        "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for d, dirs, files in os.walk(root):\n"
        "        dirs.sort()\n"
        "        for n in sorted(dirs) + sorted(files):\n"
        "            p = os.path.join(d, n)\n"
        "            z.write(p, os.path.relpath(p, root))\n",
        {folder.string(), out.string()});
}

// `bsdtar -c` of the folder's contents; `options` picks the format.
inline bool bsdtar_create(const std::filesystem::path& folder, const std::filesystem::path& out,
                          const std::string& options) {
    return run("bsdtar " + options + " -cf " + quoted(out.string()) + " -C " + quoted(folder.string()) + " .");
}

// An ISO 9660 image with Rock Ridge and Joliet names.
inline bool iso_with_genisoimage(const std::filesystem::path& folder, const std::filesystem::path& out,
                                 const std::string& volume) {
    return run("genisoimage -quiet -R -J -V " + quoted(volume) + " -o " + quoted(out.string()) + " " +
               quoted(folder.string()));
}

inline bool iso_with_xorriso(const std::filesystem::path& folder, const std::filesystem::path& out,
                             const std::string& volume) {
    return run("xorriso -as mkisofs -quiet -R -J -V " + quoted(volume) + " -o " + quoted(out.string()) + " " +
               quoted(folder.string()));
}

// An entry of an archive's own listing.
struct listed_entry {
    bool folder = false;
    std::uint64_t size = 0;
};

// `bsdtar -tvf`: every path (no "./" before it, no '/' after it) with its
// type and size. Folders a path passes through are listed as folders.
inline std::map<std::string, listed_entry> bsdtar_listing(const std::filesystem::path& archive) {
    std::map<std::string, listed_entry> out;
    std::istringstream lines(output_of("bsdtar -tvf " + quoted(archive.string()) + " 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        // mode links owner group size month day time-or-year name
        std::istringstream fields(line);
        std::string mode, links, owner, group, size, month, day, time;
        fields >> mode >> links >> owner >> group >> size >> month >> day >> time;
        std::string name;
        std::getline(fields, name);
        if (name.size() > 1) name.erase(0, 1);
        while (name.rfind("./", 0) == 0) name.erase(0, 2);
        while (!name.empty() && name.back() == '/') name.pop_back();
        if (name.empty() || name == ".") continue;
        listed_entry e;
        e.folder = !mode.empty() && mode[0] == 'd';
        e.size = e.folder ? 0 : std::stoull(size);
        out[name] = e;
        for (auto slash = name.rfind('/'); slash != std::string::npos; slash = name.rfind('/', slash - 1)) {
            out[name.substr(0, slash)].folder = true;
            if (slash == 0) break;
        }
    }
    return out;
}

// An LHA archive of stored (-lh0-) files, level 0 headers, written as the
// format lays them out: no tool that makes LHA archives is packaged.
// `files` are paths with '\' between folders, and their bytes.
inline bool write_lha(const std::filesystem::path& out, const std::vector<std::pair<std::string, std::string>>& files,
                      std::uint16_t dos_time, std::uint16_t dos_date) {
    auto crc16 = [](const std::string& data) {
        std::uint16_t crc = 0;
        for (unsigned char c : data) {
            crc ^= c;
            for (int i = 0; i < 8; ++i) crc = std::uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
        return crc;
    };
    auto le = [](std::string& s, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    std::string archive;
    for (const auto& [name, data] : files) {
        std::string h = "-lh0-";
        le(h, data.size(), 4);
        le(h, data.size(), 4);
        le(h, dos_time, 2);
        le(h, dos_date, 2);
        h += char(0x20);  // attribute
        h += char(0);     // level
        h += char(name.size());
        h += name;
        le(h, crc16(data), 2);
        unsigned sum = 0;
        for (unsigned char c : h) sum += c;
        archive += char(h.size());
        archive += char(sum & 0xFF);
        archive += h;
        archive += data;
    }
    archive += char(0);
    std::ofstream(out, std::ios::binary) << archive;
    return true;
}

}  // namespace korvane_test
