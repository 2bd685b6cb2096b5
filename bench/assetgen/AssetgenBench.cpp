// Time to build every asset from scratch and to run again with nothing changed.
#include "Build.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace assetgen;

namespace {

// The tag keeps the two benchmarks' folders apart, and the process id does so for runs at the same
// time.
fs::path BenchDir(const char* tag) {
    return fs::temp_directory_path() /
           (std::string("assetgen_bench_") + tag + "_" + std::to_string(::getpid()));
}

BuildContext Ctx(const fs::path& out) {
    BuildContext c;
    c.contentDir = ASSETGEN_CONTENT;
    c.outDir = out;
    return c;
}

// Argument: worker threads (0 = one per hardware thread).
void BM_FullBuild(benchmark::State& state) {
    fs::path out = BenchDir("full");
    BuildOptions o;
    o.quiet = true;
    // All iterations share one output folder, so without force the second would find the first
    // one's results and have little to build.
    o.force = true;
    o.jobs = unsigned(state.range(0));
    size_t assets = 0;
    for (auto _ : state) {
        BuildSummary s = RunBuild(Ctx(out), o);
        if (!s.errors.empty()) state.SkipWithError(s.errors.front().c_str());
        assets = s.total;
    }
    state.counters["assets"] = double(assets);
    fs::remove_all(out);
}
// Wall-clock time is used because the work is spread over worker threads.
BENCHMARK(BM_FullBuild)->Arg(2)->Arg(0)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NoChangeRebuild(benchmark::State& state) {
    fs::path out = BenchDir("nochange");
    BuildOptions o;
    o.quiet = true;
    o.jobs = 2;
    // This untimed build fills the folder, so the timed loop meets only unchanged inputs.
    RunBuild(Ctx(out), o);
    size_t rebuilt = 0;
    for (auto _ : state) {
        BuildSummary s = RunBuild(Ctx(out), o);
        // Summed over all iterations; anything above 0 means that some asset was built again.
        rebuilt += s.rebuilt;
    }
    state.counters["rebuilt"] = double(rebuilt);
    fs::remove_all(out);
}
BENCHMARK(BM_NoChangeRebuild)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
