#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Bench {

// The console report, followed by a table that sets each store operation beside the bare codec
// (zlib stream and AES) cost of the same bytes (benchmark "Bare" + name with the same argument) with its target ratio.
// With --benchmark_repetitions the medians are compared.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Pairs of a store benchmark's name and the ratio it should stay within.
    explicit RatioReporter(std::vector<std::pair<std::string, double>> targets);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    // With repetitions the median of the runs, otherwise their mean.
    struct Timing
    {
        double sum = 0;
        int runs = 0;
        std::optional<double> median;

        double milliseconds() const { return median ? *median : sum / runs; }
    };

    std::vector<std::pair<std::string, double>> m_targets;
    // Keyed by function name, then by argument.
    std::map<std::string, std::map<std::string, Timing>> m_timings;
};

} // namespace Bench
