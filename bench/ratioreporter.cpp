/*
 * Gathers timings while benchmarks report and compares them at the end. ReportRuns hands each
 * batch to the console reporter and files its times in m_timings; Finalize looks up each target
 * there together with its "Bare" counterpart and prints a row for each argument that both have.
 */
#include "bench/ratioreporter.h"

#include <cstdio>
#include <ostream>

namespace Bench {

namespace {

// Run times arrive scaled to their benchmark's display unit; one common unit keeps a ratio valid
// when the two sides use different ones.
double toMilliseconds(double time, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return time / 1e6;
    case benchmark::kMicrosecond:
        return time / 1e3;
    case benchmark::kMillisecond:
        return time;
    case benchmark::kSecond:
        return time * 1e3;
    }
    return time;
}

std::string formatted(const char *format, double a, double b, double c, double d)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    return line;
}

} // namespace

RatioReporter::RatioReporter(std::vector<std::pair<std::string, double>> targets)
    : m_targets(std::move(targets))
{}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Mean, deviation and other aggregates are skipped because they would distort the sum. A
        // failed run creates no entry, so it cannot yield a row.
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) {
            continue;
        }
        Timing &timing = m_timings[run.run_name.function_name][run.run_name.args];
        const double milliseconds = toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        if (median) {
            timing.median = milliseconds;
        } else {
            timing.sum += milliseconds;
            ++timing.runs;
        }
    }
}

void RatioReporter::Finalize()
{
    std::ostream &out = GetOutputStream();
    bool headerPrinted = false;
    for (const auto &[name, target] : m_targets) {
        const auto store = m_timings.find(name);
        const auto bare = m_timings.find("Bare" + name);
        if (store == m_timings.end() || bare == m_timings.end()) {
            continue;
        }
        // Arguments are strings and sort as text: 1000, 10000, 100000 come in numeric order, but
        // 2000 would follow 10000.
        for (const auto &[accounts, timing] : store->second) {
            const auto bareTiming = bare->second.find(accounts);
            if (bareTiming == bare->second.end()) {
                continue;
            }
            if (!headerPrinted) {
                out << "\noperation  accounts     store ms      bare ms   ratio  target\n";
                headerPrinted = true;
            }
            const double storeMs = timing.milliseconds();
            const double bareMs = bareTiming->second.milliseconds();
            const double ratio = storeMs / bareMs;
            // Names are padded to 11 columns and arguments to 8, with one space if longer. At 30
            // ms against 20 ms the ratio is 1.5, which meets a target of 2.0.
            out << name << std::string(name.size() < 11 ? 11 - name.size() : 1, ' ') << accounts
                << std::string(accounts.size() < 8 ? 8 - accounts.size() : 1, ' ')
                << formatted("%13.2f%13.2f%8.2f%8.1f", storeMs, bareMs, ratio, target)
                << (ratio <= target ? "  ok" : "  MISSED") << '\n';
        }
    }
    out.flush();
}

} // namespace Bench
