// Making a label unique among many siblings that bear it already, as the shell's mknode and the GUI's
// inserts do: one insert into a category of N children, and N inserts of the same label.

#include "storefile/tree/nodeentry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

std::string recordOf(const Io::NodeEntry &entry)
{
    std::ostringstream record;
    entry.serialize(record);
    return std::move(record).str();
}

// A category holding n children all labelled "x" in the file; loading makes them x, x 2 ... x n in
// time linear in n. A category's record ends with its big-endian child count, then the children.
std::unique_ptr<Io::NodeEntry> loadedCategory(std::size_t n)
{
    std::string bytes = recordOf(Io::NodeEntry("accounts"));
    for (int shift = 0; shift != 4; ++shift) {
        bytes[bytes.size() - 1 - static_cast<std::size_t>(shift)] = static_cast<char>((n >> (8 * shift)) & 0xFF);
    }
    const std::string child = recordOf(Io::NodeEntry("x"));
    bytes.reserve(bytes.size() + n * child.size());
    for (std::size_t i = 0; i != n; ++i) {
        bytes += child;
    }
    std::istringstream in(bytes);
    return std::make_unique<Io::NodeEntry>(in);
}

void InsertAmongEqualSiblings(benchmark::State &state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    auto category = loadedCategory(n);
    for (auto _ : state) {
        auto *entry = new Io::NodeEntry("x", category.get());
        benchmark::DoNotOptimize(entry->label());
        state.PauseTiming();
        delete entry;
        state.ResumeTiming();
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(InsertAmongEqualSiblings)->RangeMultiplier(4)->Range(1000, 256000)->Complexity(benchmark::oN);

void InsertTheSameLabelNTimes(benchmark::State &state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        Io::NodeEntry category("accounts");
        for (std::size_t i = 0; i != n; ++i) {
            new Io::NodeEntry("same", &category);
        }
        benchmark::DoNotOptimize(category.children().back()->label());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}
BENCHMARK(InsertTheSameLabelNTimes)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMillisecond);

} // namespace
