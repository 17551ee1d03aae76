#pragma once
// The host's trash in a data folder of a test's own ($XDG_DATA_HOME/Trash),
// read as the host's file managers read it: files/ holds what was thrown
// away, info/NAME.trashinfo the place each came from.
#include <filesystem>
#include <optional>
#include <string>

namespace trash_files {

struct trashed {
    std::filesystem::path file;  // in files/
    std::filesystem::path info;  // in info/
    std::string original;        // the Path= of its info, unescaped
};

// The entry of the trash below `data_folder` that came from `original`,
// if there is one.
std::optional<trashed> find(const std::filesystem::path& data_folder, const std::filesystem::path& original);
// Puts it back in its place through GIO, as a file manager restores it,
// and removes its info. false when GIO refuses.
bool restore(const trashed& t);

}  // namespace trash_files
