#pragma once
// Side-by-side comparisons for the benchmark programs. Each comparison names our benchmark
// and its anchor (the peer library, or the plain floor doing the same work); after the usual
// table the program prints one line per comparison with both times and their ratio, taken
// from the median of every repetition of this one run, never from the last one alone.
//
// Unless the command line says otherwise, every benchmark is repeated 9 times with the
// repetitions of different benchmarks interleaved in random order, so that a noisy moment of
// the machine does not fall on one side only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Comparison {
    std::string label;   // what is compared, for the summary line
    std::string ours;    // benchmark name (as printed, without aggregate suffixes)
    std::string anchor;  // the same for the anchor
    // The goal on ours-time / anchor-time: at most this much (0: no goal printed).
    double maxTimeRatio = 0.0;
    // Also print the ratio as a speed (anchor-time / ours-time), as for a peer library.
    bool asSpeed = false;
};

class CompareReporter : public benchmark::ConsoleReporter {
public:
    explicit CompareReporter(std::vector<Comparison> comparisons)
        : m_comparisons(std::move(comparisons)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.benchmark_name();
            const bool real = name.find("/real_time") != std::string::npos;
            double seconds = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            seconds /= benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_times[name].push_back(seconds);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nComparisons (median of the repetitions of this run):\n");
        for (const Comparison& c : m_comparisons) {
            const double ours = median(c.ours), anchor = median(c.anchor);
            if (ours <= 0 || anchor <= 0) {
                std::printf("  %s: not measured (filtered out or failed)\n", c.label.c_str());
                continue;
            }
            const double ratio = ours / anchor;
            std::printf("  %s: ours %s, anchor %s, time ratio ours/anchor %.2f", c.label.c_str(),
                        format(ours).c_str(), format(anchor).c_str(), ratio);
            if (c.asSpeed) std::printf(" (speed %.2f x anchor)", 1.0 / ratio);
            const char* verdict = ratio <= c.maxTimeRatio ? "met" : "NOT MET";
            if (c.maxTimeRatio > 0 && c.asSpeed)
                std::printf(" goal speed >= %.2f: %s", 1.0 / c.maxTimeRatio, verdict);
            else if (c.maxTimeRatio > 0)
                std::printf(" goal <= %.2f: %s", c.maxTimeRatio, verdict);
            std::printf(" [%zu reps]\n", count(c.ours));
        }
    }

private:
    // The runs of a benchmark whose name starts with the given name (arguments and
    // "/real_time" follow it).
    std::vector<double> samples(const std::string& prefix) const {
        std::vector<double> all;
        for (const auto& entry : m_times) {
            const std::string& name = entry.first;
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            if (name.size() != prefix.size() && name[prefix.size()] != '/') continue;
            all.insert(all.end(), entry.second.begin(), entry.second.end());
        }
        return all;
    }
    std::size_t count(const std::string& prefix) const { return samples(prefix).size(); }
    double median(const std::string& prefix) const {
        std::vector<double> v = samples(prefix);
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    static std::string format(double seconds) {
        char buf[32];
        if (seconds >= 1e-3) std::snprintf(buf, sizeof buf, "%.3f ms", seconds * 1e3);
        else if (seconds >= 1e-6) std::snprintf(buf, sizeof buf, "%.3f us", seconds * 1e6);
        else std::snprintf(buf, sizeof buf, "%.1f ns", seconds * 1e9);
        return buf;
    }

    std::vector<Comparison> m_comparisons;
    std::map<std::string, std::vector<double>> m_times;
};

// Runs the registered benchmarks with the comparison reporter; see the top of the file for
// the default repetitions.
inline int runComparisons(int argc, char** argv, std::vector<Comparison> comparisons) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false, interleavingGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) repetitionsGiven = true;
        if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0)
            interleavingGiven = true;
    }
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven) args.push_back(repetitions);
    if (!interleavingGiven) args.push_back(interleaving);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    CompareReporter reporter(std::move(comparisons));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
