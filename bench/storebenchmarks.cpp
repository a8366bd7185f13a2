// Load and save of generated stores as the front ends do them (encryption, compression, password
// hashing), beside the bare cost of a zlib stream (libdeflate) and AES of the same payload bytes, and the peak memory
// of a load.

#include "bench/barecodec.h"
#include "bench/generatedstore.h"
#include "bench/processmemory.h"
#include "bench/ratioreporter.h"
#include "storefile/crypto/crypto.h"
#include "storefile/tree/nodeentry.h"
#include "storefile/vellum.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr auto frontEndFlags =
    Io::VellumSaveFlags::Encryption | Io::VellumSaveFlags::Compression | Io::VellumSaveFlags::PasswordHashing;
constexpr const char *password = "correct horse battery staple";
constexpr double mebibyte = 1024.0 * 1024.0;

std::filesystem::path workDirectory()
{
    static const std::filesystem::path directory = [] {
        const char *parent = std::getenv("CASKET_BENCH_DIR");
        std::filesystem::path path = parent ? std::filesystem::path(parent) : std::filesystem::temp_directory_path();
        path /= "casket-bench-" + std::to_string(std::random_device()());
        std::filesystem::create_directories(path);
        return path;
    }();
    return directory;
}

// One generated store per account count: saved once to its file, its tree kept for the save
// benchmark, its plain payload sealed once for the bare load.
struct StoreFixture
{
    explicit StoreFixture(std::size_t accounts)
        : vellum((workDirectory() / ("store-" + std::to_string(accounts) + ".cskpr")).string(), password)
    {
        vellum.createRootEntry();
        Bench::fillGeneratedStore(*vellum.rootEntry(), accounts);
        vellum.save(frontEndFlags | Io::VellumSaveFlags::CreateIfMissing);
        fileSize = std::filesystem::file_size(vellum.path());
        // The plain payload of a version-6 file: the empty encrypted extended header, then the root.
        std::ostringstream payload;
        payload.write("\0\0", 2);
        vellum.rootEntry()->serialize(payload);
        plain = std::move(payload).str();
        key.fill(0x5A);
        vector.fill(0xA5);
        sealed = Bench::bareSeal(plain, key, vector);
    }

    Io::Vellum vellum;
    std::uintmax_t fileSize = 0;
    std::string plain;
    Bench::BareKey key{};
    Bench::BareVector vector{};
    std::string sealed;
};

StoreFixture &fixture(std::size_t accounts)
{
    static std::map<std::size_t, std::unique_ptr<StoreFixture>> fixtures;
    auto &slot = fixtures[accounts];
    if (!slot) {
        slot = std::make_unique<StoreFixture>(accounts);
    }
    return *slot;
}

// Every measured operation starts with the memory of the one before given back to the system, as in
// a front end that opens its first store: otherwise an operation would run on pages its predecessor
// left faulted in, and a load would pay for the tidying after the previous tree was freed.
void settle(benchmark::State &state)
{
    state.PauseTiming();
    ::malloc_trim(0);
    state.ResumeTiming();
}

void describe(benchmark::State &state, const StoreFixture &store)
{
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(store.plain.size()));
    state.counters["file_MiB"] = static_cast<double>(store.fileSize) / mebibyte;
}

void BareSave(benchmark::State &state)
{
    auto &store = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench::bareSeal(store.plain, store.key, store.vector));
        settle(state);
    }
    describe(state, store);
}

void Save(benchmark::State &state)
{
    auto &store = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        store.vellum.save(frontEndFlags);
        settle(state);
    }
    describe(state, store);
}

void BareLoad(benchmark::State &state)
{
    auto &store = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Bench::bareOpen(store.sealed, store.plain.size(), store.key, store.vector));
        settle(state);
    }
    describe(state, store);
}

void Load(benchmark::State &state)
{
    auto &store = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::optional<Io::Vellum> vellum(std::in_place, store.vellum.path(), password);
        vellum->load();
        // Freeing the tree is the closing of a store, not part of its loading.
        state.PauseTiming();
        vellum.reset();
        state.ResumeTiming();
        settle(state);
    }
    describe(state, store);
}

// The floor under any load: making the same tree in memory, by copying it, without reading a byte.
void CopyTree(benchmark::State &state)
{
    auto &store = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto copy = store.vellum.rootEntry()->clone();
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
        settle(state);
    }
    describe(state, store);
}

// The process's peak resident memory in MiB while a fresh Io::Vellum loads path, and how far the
// load raised it.
struct LoadPeak
{
    double peak = 0;
    double growth = 0;
};

LoadPeak measureLoadPeak(benchmark::State &state, const std::string &path)
{
    LoadPeak result;
    for (auto _ : state) {
        Io::Vellum vellum(path, password);
        // Memory the earlier benchmarks freed would otherwise be reused unseen.
        ::malloc_trim(0);
        if (!Bench::resetPeakResidentSize()) {
            state.SkipWithError("the kernel does not let the peak resident size be reset");
            break;
        }
        const auto before = Bench::residentSize();
        vellum.load();
        const auto highest = Bench::peakResidentSize();
        result.peak = static_cast<double>(highest) / mebibyte;
        result.growth = static_cast<double>(highest - before) / mebibyte;
    }
    return result;
}

void LoadPeakMemory(benchmark::State &state)
{
    auto &store = fixture(static_cast<std::size_t>(state.range(0)));
    const LoadPeak peak = measureLoadPeak(state, store.vellum.path());
    state.counters["peak_rss_MiB"] = peak.peak;
    state.counters["load_growth_MiB"] = peak.growth;
    state.counters["plain_MiB"] = static_cast<double>(store.plain.size()) / mebibyte;
    state.counters["file_MiB"] = static_cast<double>(store.fileSize) / mebibyte;
}

// A store of about a megabyte holding one label of N MiB: the load's peak above the plain payload's
// own is what the label costs, which must be one copy of it (in the tree) and no more.
void LargeLabelPeakMemory(benchmark::State &state)
{
    const auto labelSize = static_cast<std::size_t>(state.range(0)) << 20;
    const auto path = (workDirectory() / "large-label.cskpr").string();
    {
        Io::Vellum vellum(path, password);
        vellum.createRootEntry();
        Bench::addLargeLabel(*vellum.rootEntry(), labelSize);
        vellum.save(frontEndFlags | Io::VellumSaveFlags::CreateIfMissing);
    }
    const double growth = measureLoadPeak(state, path).growth;
    const auto label = static_cast<double>(labelSize) / mebibyte;
    state.counters["label_MiB"] = label;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / mebibyte;
    state.counters["load_growth_MiB"] = growth;
    // The plain payload is the label and a few bytes.
    state.counters["above_payload_per_label"] = (growth - label) / label;
    std::filesystem::remove(path);
}

void storeSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Complexity(benchmark::oN);
}

BENCHMARK(BareSave)->Apply(storeSizes);
BENCHMARK(Save)->Apply(storeSizes);
BENCHMARK(BareLoad)->Apply(storeSizes);
BENCHMARK(Load)->Apply(storeSizes);
BENCHMARK(CopyTree)->Apply(storeSizes);
BENCHMARK(LoadPeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeLabelPeakMemory)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Io::initCrypto();
    Bench::RatioReporter reporter({{"Load", 2.0}, {"Save", 1.3}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory(), ignored);
    return 0;
}
