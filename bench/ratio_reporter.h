#pragma once
// The console reporter that also keeps each benchmark's real time, so a
// program can print its results as ratios against a peer of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;   // by benchmark name

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) nanoseconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "what  r x peer" when both ran.
    void print_ratio(const char* what, const char* peer) const {
        auto a = nanoseconds.find(what), b = nanoseconds.find(peer);
        if (a != nanoseconds.end() && b != nanoseconds.end() && b->second > 0)
            std::printf("%-28s %8.3f x %s\n", what, a->second / b->second, peer);
    }
};
