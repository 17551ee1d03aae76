#pragma once
// Starts of programs in a real window, on an X server of the benchmark's
// own (Xvfb): each timed from the start of its process to its end, the
// benchmark closing its window (the window manager's close message, sent
// every millisecond from the moment the window is mapped) as a person
// closing it at once would. A program takes the close once it is up, so the
// time is its start in a window and its quit.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace browsing {

class window_starts {
public:
    window_starts();  // starts the X server; why() says why not
    ~window_starts();
    window_starts(const window_starts&) = delete;
    window_starts& operator=(const window_starts&) = delete;

    // Empty when the X server runs.
    const std::string& why() const { return why_; }
    // Seconds from the start of `arguments` to its end with exit code 0.
    std::optional<double> time_start(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                                     std::vector<std::pair<std::string, std::string>> environment);

private:
    pid_t server_ = -1;
    std::string display_;
    void* x_ = nullptr;  // the Display the benchmark watches the windows through
    std::string why_;
};

}  // namespace browsing
