// Start-up of the real program: korvane headless on a temporary drive,
// from the start of the process to its end with a script that does nothing
// (the desktop drawn whole, then quit at the script's end), against a
// trivial SDL2 program (sdl_start_peer) started the same way in the same
// run, rounds interleaved. Both are whole processes: the figure is the ratio
// of the medians of their wall times. The first round, not counted, is
// korvane's first start on the drive and in its folders: it writes the
// system files and keeps its fonts, as every start after a user's first does
// not. Its data, settings and cache folders are the benchmark's own, so the
// user's settings (a screen mode, say) cannot change what is measured.
//
// Then the same in a real window, on an X server of the benchmark's own
// (Xvfb): korvane with no script against the peer presenting one frame in
// its window, each from its start to its end, its window closed as soon as
// it is mapped (window_start.h).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/browsing_runs.h"
#include "bench/window_start.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    int runs = 51;
    std::string program = KORVANE_PATH;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
            program = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--program PATH]\n", argv[0]);
            return 2;
        }
    }
    const fs::path root = fs::temp_directory_path() / ("korvane-bench-startup-" + std::to_string(::getpid()));
    fs::create_directories(root / "C");
    fs::create_directories(root / "home");
    fs::create_directories(root / "out");
    std::ofstream(root / "script.txt") << "";
    std::vector<std::pair<std::string, std::string>> environment = browsing::own_user_folders(root / "home");
    environment.insert(environment.end(), {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    const std::vector<std::string> korvane = {program,      "--drive",  "C=" + (root / "C").string(),
                                              "--headless", "--script", (root / "script.txt").string()};
    const std::vector<std::string> peer = {SDL_PEER_PATH};

    std::vector<double> shell_ms, peer_ms, round_ratios;
    bool failed = false;
    for (int round = 0; round <= runs && !failed; ++round) {  // round 0 warms the caches, not counted
        browsing::run_result a = browsing::run_program(korvane, root / "out", environment);
        browsing::run_result b = browsing::run_program(peer, root / "out", environment);
        if (a.exit_code != 0 || b.exit_code != 0) {
            std::fprintf(stderr, "a start-up run failed (korvane %d, peer %d)\n", a.exit_code, b.exit_code);
            failed = true;
        } else if (round > 0) {
            shell_ms.push_back(a.seconds * 1000);
            peer_ms.push_back(b.seconds * 1000);
            if (b.seconds > 0) round_ratios.push_back(a.seconds / b.seconds);
        }
    }
    std::vector<double> window_ms, window_peer_ms, window_ratios;
    browsing::window_starts window;
    if (window.why().empty()) {
        const std::vector<std::string> in_window = {program, "--drive", "C=" + (root / "C").string()};
        const std::vector<std::string> peer_window = {SDL_PEER_PATH, "--until-closed"};
        std::vector<std::pair<std::string, std::string>> window_environment = browsing::own_user_folders(root / "home");
        window_environment.push_back({"SDL_AUDIODRIVER", "dummy"});
        for (int round = 0; round <= runs && !failed; ++round) {
            std::optional<double> a = window.time_start(in_window, root / "out", window_environment);
            std::optional<double> b = window.time_start(peer_window, root / "out", window_environment);
            if (!a || !b) {
                std::fprintf(stderr, "a start in a window failed (korvane %s, peer %s)\n", a ? "ran" : "failed",
                             b ? "ran" : "failed");
                failed = true;
            } else if (round > 0) {
                window_ms.push_back(*a * 1000);
                window_peer_ms.push_back(*b * 1000);
                window_ratios.push_back(*a / *b);
            }
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    if (failed) return 1;
    double shell = browsing::median(shell_ms), sdl = browsing::median(peer_ms);
    std::printf("start-up of korvane headless, the desktop drawn and quit: %.2f ms (median of %d)\n", shell, runs);
    std::printf("a trivial SDL2 program (SDL video, a 640 x 480 window): %.2f ms\n", sdl);
    // Each round's two runs lie side by side in time, so the load of the
    // machine moves both: the median of their ratios moves less than the
    // ratio of the medians.
    std::printf("median of the rounds' own ratios: %.2f\n", browsing::median(round_ratios));
    std::printf("korvane_start_up  %.2f x sdl_start_peer\n", sdl > 0 ? shell / sdl : 0.0);
    if (!window.why().empty()) {
        std::printf("\nno start in a window: %s\n", window.why().c_str());
        return 0;
    }
    std::printf(
        "\nin a window on Xvfb, closed as soon as it is mapped: korvane %.2f ms, the peer (SDL2, one frame) %.2f ms\n",
        browsing::median(window_ms), browsing::median(window_peer_ms));
    std::printf("median of the rounds' own ratios: %.2f\n", browsing::median(window_ratios));
    std::printf(
        "korvane_window_start  %.2f x sdl_window_peer\n",
        browsing::median(window_peer_ms) > 0 ? browsing::median(window_ms) / browsing::median(window_peer_ms) : 0.0);
    return 0;
}
