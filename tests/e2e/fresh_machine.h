#pragma once
// korvane as a person starts it on a machine where it never ran: no
// options at all, its data folder ($XDG_DATA_HOME) an empty temporary
// folder, so the embedded default drives are made there.
#include <string>
#include <vector>

#include "tests/sessions/session_runner.h"

namespace e2e {

class fresh_machine : public sessions::session {
public:
    fresh_machine() { sample_drives = true; }

    using session::start_window;
    // Starts `korvane` with no arguments but `arguments` (--scale, say) in
    // a window on the X display `display`.
    sessions::running_program start_window(const std::vector<std::string>& arguments, const std::string& display) {
        return session::start_window(arguments, {{"DISPLAY", display}});
    }
};

}  // namespace e2e
