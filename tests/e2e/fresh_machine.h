#pragma once
// korvane as a person starts it on a machine where it never ran: no
// options at all, its data folder ($XDG_DATA_HOME) an empty temporary
// folder, so the embedded default drives are made there.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/sessions/session_runner.h"

namespace e2e {

class fresh_machine {
public:
    fresh_machine();
    ~fresh_machine();
    fresh_machine(const fresh_machine&) = delete;
    fresh_machine& operator=(const fresh_machine&) = delete;

    // $XDG_DATA_HOME of the program, empty before the first start.
    const std::filesystem::path& data_folder() const { return data_; }
    // A file below the data folder, if it is there.
    std::optional<std::string> read(const std::filesystem::path& below) const;

    // Starts `korvane` with no arguments but `arguments` (--scale, say) in
    // a window on the X display `display`.
    sessions::running_program start_window(const std::vector<std::string>& arguments, const std::string& display);
    // Runs `korvane --headless --script` with `script`; every snap of the
    // script is read into the outcome's frames.
    sessions::outcome run_headless(const std::string& script);

private:
    int spawn(const std::vector<std::string>& arguments, const std::vector<std::pair<std::string, std::string>>& env);

    std::filesystem::path root_, data_;
    int runs_ = 0;
};

}  // namespace e2e
