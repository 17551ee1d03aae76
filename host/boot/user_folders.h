#pragma once
// Korvane's folders in the user's home, after the XDG base directories: the
// data folder (sample drives, the output spool) and the configuration folder
// (the user's settings file).
#include <cstdlib>
#include <filesystem>

namespace host {

// $`variable`/korvane, else ~/`below_home`/korvane; empty when neither the
// variable nor HOME is set.
inline std::filesystem::path korvane_user_folder(const char* variable, const char* below_home) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::filesystem::path(xdg) / "korvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / below_home / "korvane";
    return {};
}

}  // namespace host
