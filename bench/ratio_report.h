#pragma once
// A console reporter that also keeps each benchmark's time per iteration,
// so a benchmark program can print ratios against peers measured in the
// same run once all have run:
//
//     bench::ratio_reporter reporter;
//     benchmark::RunSpecifiedBenchmarks(&reporter);
//     reporter.print_ratio("copy_top_half_down", "memcpy_top_half_down");
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class ratio_reporter : public benchmark::ConsoleReporter {
public:
    // Time per iteration of each benchmark: the median of its repetitions
    // when it is repeated (with_repeated_runs), else its one run.
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            std::vector<double>& all = runs_[r.benchmark_name()];
            all.push_back(r.GetAdjustedRealTime());
            std::vector<double> sorted = all;
            std::sort(sorted.begin(), sorted.end());
            const std::size_t n = sorted.size();
            nanoseconds[r.benchmark_name()] = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // "what  N.NN x peer", when both ran.
    void print_ratio(const std::string& what, const std::string& peer, int width = 28) const {
        auto a = nanoseconds.find(what), b = nanoseconds.find(peer);
        if (a != nanoseconds.end() && b != nanoseconds.end() && b->second > 0)
            std::printf("%-*s %6.2f x %s\n", width, what.c_str(), a->second / b->second, peer.c_str());
    }

private:
    std::map<std::string, std::vector<double>> runs_;
};

// The arguments of a benchmark program whose subjects take microseconds,
// where the machine's load moves one run of a few tenths of a second by a
// third: unless the command line says otherwise, each benchmark is repeated
// `repetitions` times for a tenth of a second each, in an order shuffled
// among all of them, so a subject and its peer meet the same load, and the
// ratios use the medians.
inline std::vector<char*> with_repeated_runs(int argc, char** argv, int repetitions) {
    static std::string repeat, interleave = "--benchmark_enable_random_interleaving=true",
                               short_runs = "--benchmark_min_time=0.1";
    repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::vector<char*> args(argv, argv + argc);
    auto given = [&](const char* option) {
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind(option, 0) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions")) {
        args.push_back(repeat.data());
        args.push_back(interleave.data());
        if (!given("--benchmark_min_time")) args.push_back(short_runs.data());
    }
    args.push_back(nullptr);
    return args;
}

}  // namespace bench
