#pragma once
// A console reporter that also keeps each benchmark's time per iteration,
// so a benchmark program can print ratios against peers measured in the
// same run once all have run:
//
//     bench::ratio_reporter reporter;
//     benchmark::RunSpecifiedBenchmarks(&reporter);
//     reporter.print_ratio("copy_top_half_down", "memcpy_top_half_down");
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) nanoseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // "what  N.NN x peer", when both ran.
    void print_ratio(const std::string& what, const std::string& peer, int width = 28) const {
        auto a = nanoseconds.find(what), b = nanoseconds.find(peer);
        if (a != nanoseconds.end() && b != nanoseconds.end() && b->second > 0)
            std::printf("%-*s %6.2f x %s\n", width, what.c_str(), a->second / b->second, peer.c_str());
    }
};

}  // namespace bench
