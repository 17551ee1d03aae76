#include "host/boot/system_folder.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "host/boot/user_folders.h"

namespace host {

namespace {

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entries of `folder`, listed once for several look-ups by DOS name;
// none when it cannot be listed.
std::vector<std::filesystem::path> entries_of(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) entries.push_back(entry.path());
    return entries;
}

// The entry of a listing that DOS would find under `dos_name`.
std::optional<std::filesystem::path> entry_named(const std::vector<std::filesystem::path>& entries,
                                                 const std::string& dos_name) {
    for (const auto& entry : entries)
        if (same_name(entry.filename().string(), dos_name)) return entry;
    return std::nullopt;
}

// A whole file in one read; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> bytes_of(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);  // fails for a folder too
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return std::nullopt;
    return bytes;
}

bool write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

// Sample contents: plain texts that say what they are, so a newcomer has
// something to open, copy and delete.
struct sample {
    const char* path;       // below the drive folder; a trailing '/' is a folder
    std::string_view text;  // the file's bytes (may hold NULs)
};
using namespace std::string_view_literals;

// A DOS program of 16 bytes of code and its message: prints the message
// through function 09h, waits for a key (interrupt 16h) and ends with 4Ch.
constexpr std::string_view hello_program =
    "\xBA\x10\x01"  // mov dx, 0110h (the message)
    "\xB4\x09"      // mov ah, 09h
    "\xCD\x21"      // int 21h
    "\xB4\x00"      // mov ah, 00h
    "\xCD\x16"      // int 16h
    "\xB8\x00\x4C"  // mov ax, 4C00h
    "\xCD\x21"      // int 21h
    "Hello from DOS, started from the desktop. Press a key to go back.\r\n$"sv;
constexpr sample samples_c[] = {
    {"LETTERS/", {}},
    {"LETTERS/BANK.TXT", "Dear Sir,\r\nPlease find my new address below.\r\n"},
    {"LETTERS/FRIEND.TXT", "Hello! The new desktop works. Drag me onto a folder to copy me.\r\n"},
    {"REPORTS/", {}},
    {"REPORTS/1986/", {}},
    {"REPORTS/1986/SALES.TXT", "Quarter  Units\r\n1        120\r\n2        135\r\n"},
    {"PROGRAMS/", {}},
    {"PROGRAMS/HELLO.COM", hello_program},
    {"README.TXT",
     "This is drive C: of Korvane, a sample made on the first run.\r\n"
     "Its files are ordinary files in a folder of your computer.\r\n"},
};
constexpr sample samples_a[] = {
    {"NOTES.TXT", "A diskette of the sample setup.\r\n"},
};

template <std::size_t N>
bool make_samples(const std::filesystem::path& root, const sample (&list)[N], std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec) return fail(error, "cannot make " + root.string() + ": " + ec.message());
    for (const sample& s : list) {
        std::filesystem::path p = root / s.path;
        if (std::string_view(s.path).ends_with('/')) {
            std::filesystem::create_directories(p, ec);
            if (ec) return fail(error, "cannot make " + p.string() + ": " + ec.message());
        } else if (!write_file(p, s.text)) {
            return fail(error, "cannot write " + p.string());
        }
    }
    return true;
}

}  // namespace

const std::vector<std::string>& system_file_names() {
    static const std::vector<std::string> names{"KORVANE.RSC", "KORVHI.ICN", "KORVLO.ICN", "KORVANE.INF", "FORMAT.COM"};
    return names;
}

std::vector<system_file> system_files_in(const std::filesystem::path& folder) {
    std::vector<system_file> files;
    const auto entries = entries_of(folder);
    for (const std::string& name : system_file_names()) {
        auto path = entry_named(entries, name);
        if (!path) continue;
        if (auto bytes = bytes_of(*path)) files.push_back({name, std::move(*bytes)});
    }
    return files;
}

std::filesystem::path system_folder_on(const std::filesystem::path& drive_c) {
    if (auto existing = entry_named(entries_of(drive_c), "KORVANE")) return *existing;
    return drive_c / "KORVANE";
}

bool superseded_resource_file(const std::vector<std::uint8_t>& existing, const std::vector<std::uint8_t>& built) {
    constexpr std::size_t header_size = 32, string_count_at = 14, file_size_at = 20;
    auto word = [](const std::vector<std::uint8_t>& b, std::size_t at) { return unsigned(b[at] | b[at + 1] << 8); };
    auto whole = [&](const std::vector<std::uint8_t>& b) {
        if (b.size() < header_size || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "KRSC")
            return false;
        return (word(b, file_size_at) | std::size_t(word(b, file_size_at + 2)) << 16) == b.size();
    };
    if (!whole(existing) || !whole(built) || word(existing, 4) != word(built, 4)) return false;
    return word(existing, string_count_at) < word(built, string_count_at);
}

bool install_system_files(const std::filesystem::path& system_folder, const std::vector<system_file>& files,
                          std::vector<std::string>* written, std::string* error, std::vector<std::string>* replaced) {
    std::error_code ec;
    std::filesystem::create_directories(system_folder, ec);
    if (ec || !std::filesystem::is_directory(system_folder, ec))
        return fail(error, "cannot make the system folder " + system_folder.string());
    // One listing serves every look-up; each file written joins it, so the
    // first of two files of one name wins.
    auto entries = entries_of(system_folder);
    for (const system_file& f : files) {
        if (auto there = entry_named(entries, f.name)) {
            if (f.name != "KORVANE.RSC") continue;
            auto existing = bytes_of(*there);
            if (!existing || !superseded_resource_file(*existing, f.bytes)) continue;
            std::filesystem::rename(*there, system_folder / "KORVANE.OLD", ec);
            if (ec) return fail(error, "cannot put aside the earlier " + there->string() + ": " + ec.message());
            if (replaced) replaced->push_back(f.name);
        }
        std::filesystem::path target = system_folder / f.name;
        std::filesystem::path temporary = system_folder / (f.name + ".partial");
        {
            std::ofstream out(temporary, std::ios::binary);
            out.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
            if (!out) {
                std::filesystem::remove(temporary, ec);
                return fail(error, "cannot write " + target.string());
            }
        }
        std::filesystem::rename(temporary, target, ec);
        if (ec) return fail(error, "cannot write " + target.string() + ": " + ec.message());
        entries.push_back(target);
        if (written) written->push_back(f.name);
    }
    return true;
}

bool make_default_drives(const std::filesystem::path& data_folder, std::vector<drive_setting>& drives,
                         std::string* error) {
    if (data_folder.empty()) return fail(error, "neither XDG_DATA_HOME nor HOME is set; give --drive C=DIR");
    std::filesystem::path c = data_folder / "C", a = data_folder / "A";
    std::error_code ec;
    // Samples only on the first run: what the user changed later stays changed.
    if (!std::filesystem::exists(c, ec) && !make_samples(c, samples_c, error)) return false;
    if (!std::filesystem::exists(a, ec) && !make_samples(a, samples_a, error)) return false;
    drives.push_back({'A', a, true, "DISKETTE", 1474560});
    drives.push_back({'C', c, false, "KORVANE"});
    return true;
}

std::filesystem::path default_data_folder() { return korvane_user_folder("XDG_DATA_HOME", ".local/share"); }

}  // namespace host
