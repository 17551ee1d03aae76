/*
 * Looks up and undoes a trashing: find walks the info folder and matches recorded paths through
 * original_of, and restore takes the entry it returned, moves the file back and then drops its
 * record.
 */
#include "tests/support/host_trash_files.h"

#include <gio/gio.h>

#include <fstream>
#include <system_error>

namespace trash_files {

namespace {

// The Path= line of a .trashinfo file, unescaped.
std::string original_of(const std::filesystem::path& info) {
    std::ifstream in(info);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Path=", 0) != 0) continue;
        // GLib returns null for a malformed escape; that becomes an empty string, so the entry
        // matches no real path.
        char* text = g_uri_unescape_string(line.c_str() + 5, nullptr);
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }
    return {};
}

}  // namespace

std::optional<trashed> find(const std::filesystem::path& data_folder, const std::filesystem::path& original) {
    const std::filesystem::path trash = data_folder / "Trash";
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(trash / "info", ec)) {
        if (e.path().extension() != ".trashinfo") continue;
        if (original_of(e.path()) != original.string()) continue;
        // stem() drops just the last extension: info/a.txt.trashinfo belongs to files/a.txt.
        return trashed{trash / "files" / e.path().stem(), e.path(), original.string()};
    }
    return std::nullopt;
}

bool restore(const trashed& t) {
    GFile* from = g_file_new_for_path(t.file.c_str());
    GFile* to = g_file_new_for_path(t.original.c_str());
    const bool moved = g_file_move(from, to, G_FILE_COPY_NOFOLLOW_SYMLINKS, nullptr, nullptr, nullptr, nullptr);
    g_object_unref(from);
    g_object_unref(to);
    if (!moved) return false;
    std::error_code ec;
    // The record goes last, so a refused move leaves the entry there to be found again.
    std::filesystem::remove(t.info, ec);
    return true;
}

}  // namespace trash_files
