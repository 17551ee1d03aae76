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
    return 0;
}
