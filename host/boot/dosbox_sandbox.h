#pragma once
// DOSBox runs inside a bubblewrap sandbox (Debian's `bubblewrap`).
//
// A DOS program can reconfigure DOSBox from inside (CONFIG -set turns a
// serial port into a network listener, IPXNET starts a server) and DOSBox
// follows host links wherever they lead, so what DOSBox itself allows is not
// a boundary. The sandbox is: no network at all, a fresh private /tmp and
// home, no capabilities (also when Korvane runs as root), the mapped drive
// folders bound at their own paths (read-only where the host folder lacks
// its owner's write bit), the system's programs and libraries read-only, the
// display's socket when there is a window, and nothing else of the host. A
// link out of a drive then leads nowhere. Where bubblewrap is missing or
// cannot make a sandbox (no user namespaces), DOS programs do not run.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// A host folder or file the program sees at its own path.
struct sandbox_bind {
    std::filesystem::path path;
    bool writable = true;
};

struct sandbox_request {
    std::filesystem::path program;       // DOSBox's executable
    std::vector<std::string> arguments;  // after the program
    std::vector<sandbox_bind> binds;     // the drives, the private folder of the configuration
    bool window = false;                 // the display (X11 or Wayland), its sound and sound devices
    // Variables for the program besides HOME, PATH, the locale and the
    // display's, which the sandbox sets itself ("SDL_VIDEODRIVER", "dummy").
    std::vector<std::pair<std::string, std::string>> environment;
    // A descriptor open across the exec for bubblewrap's report of the
    // sandbox's process (`--info-fd`), or -1.
    int info_fd = -1;
};

// The executable `name` in a folder of PATH, or nothing.
std::optional<std::filesystem::path> find_on_path(const std::string& name);

// bubblewrap's whole command line (its own path first) for `request`, with
// the environment the program gets inside.
std::vector<std::string> sandbox_command(const std::filesystem::path& bwrap, const sandbox_request& request);

// Whether `bwrap` can make the sandbox here; false with a short reason fit
// for an alert ("Cannot run X. " comes before it) and bubblewrap's own words
// in `detail`.
bool sandbox_works(const std::filesystem::path& bwrap, std::string& why, std::string& detail);

}  // namespace host
