// Cost of the frame loop and of scene building, headless.
#include "engine/app/Prefs.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/SceneFile.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// DoNotOptimize gives Update one access the compiler cannot drop, so the frame benchmark pays for
// the engine's call into each behaviour and little else. Reflect exposes speed under the key the
// scene document uses for it.
class EmptyUpdate : public Behaviour {
public:
    int speed = 1;
    void Update() override { benchmark::DoNotOptimize(speed); }
    static void Reflect(TypeBuilder<EmptyUpdate>& t) { t.field("speed", &EmptyUpdate::speed); }
};

} // namespace

VORTELAK_COMPONENT(EmptyUpdate);

namespace {

void BM_FrameOf1000EmptyUpdates(benchmark::State& state) {
    Log::SetEcho(false);
    Engine e;
    for (int i = 0; i < 1000; ++i) e.CreateObject("Obj")->AddComponent<EmptyUpdate>();
    // An untimed first step, so that one-time start work does not count as frame cost.
    e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
    state.SetLabel("target < 0.05 ms per frame");
}
BENCHMARK(BM_FrameOf1000EmptyUpdates)->Unit(benchmark::kMicrosecond);

// Makes exactly 1000 objects: 100 groups with nine children each (100 + 100 * 9), and 900
// components, as the groups carry none. Item3 of Group7 gets position {0, 3, 0} and speed 3, under
// a parent at {7, 0, 0}.
nlohmann::json ThousandObjects() {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
        nlohmann::json parent = {{"name", "Group" + std::to_string(i)}, {"position", {i, 0, 0}}};
        // The first pass finds no "children" key: operator[] adds it as null, and push_back turns
        // null into an array.
        for (int k = 0; k < 9; ++k)
            parent["children"].push_back({{"name", "Item" + std::to_string(k)},
                                          {"position", {0, k, 0}},
                                          {"components", {{{"type", "EmptyUpdate"}, {"speed", k}}}}});
        objects.push_back(parent);
    }
    return {{"objects", objects}};
}

void BM_Build1000ObjectScene(benchmark::State& state) {
    Log::SetEcho(false);
    const nlohmann::json doc = ThousandObjects();
    for (auto _ : state) {
        // The engine lives inside the loop, so its construction and destruction are timed along
        // with the build; the document is made once, outside.
        Engine e;
        e.BeginBuild();
        SceneFile::Build(doc, "bench", e.activeScene());
        e.EndBuild();
        benchmark::DoNotOptimize(e.activeScene().objects().size());
    }
    state.SetLabel("target < 20 ms");
}
BENCHMARK(BM_Build1000ObjectScene)->Unit(benchmark::kMillisecond);

void BM_Instantiate1000Objects(benchmark::State& state) {
    Log::SetEcho(false);
    Engine e;
    e.BeginBuild();
    SceneFile::Build(ThousandObjects(), "bench", e.activeScene());
    e.EndBuild();
    // A separate list taken before any copying, so that copies never become templates in later
    // rounds.
    std::vector<GameObject*> roots = e.activeScene().roots();
    for (auto _ : state) {
        std::vector<GameObject*> copies;
        for (GameObject* r : roots) copies.push_back(Instantiate(r));
        // The copies go while the clock is stopped, and before the next round, so the scene does
        // not grow from round to round.
        state.PauseTiming();
        for (GameObject* c : copies) e.DestroyImmediate(c);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate1000Objects)->Unit(benchmark::kMillisecond);

// A scene change away from a scene of `range(0)` objects with a behaviour each: as flat roots, or
// all under one parent (range(1) = 1). Both should grow linearly with the count.
void BM_SceneTeardown(benchmark::State& state) {
    Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    const bool oneParent = state.range(1) == 1;
    // Accepts any scene name and adds nothing to the new scene, which leaves the removal of the
    // old one as the main cost of the load.
    class Empty : public SceneLoader {
    public:
        bool Exists(const std::string&) override { return true; }
        std::shared_ptr<const void> Prepare(const std::string&) override { return std::make_shared<int>(0); }
        bool Build(const std::string&, std::shared_ptr<const void>, Scene&) override { return true; }
    };
    for (auto _ : state) {
        state.PauseTiming();
        Engine e;
        e.SetSceneLoader(std::make_unique<Empty>());
        GameObject* parent = oneParent ? e.CreateObject("Parent") : nullptr;
        for (int i = 0; i < n; ++i)
            e.CreateObject("Obj", parent ? &parent->transform() : nullptr)->AddComponent<EmptyUpdate>();
        e.Step(1.0 / 60);
        state.ResumeTiming();
        e.LoadSceneNow("Next");
        benchmark::DoNotOptimize(e.activeScene().objects().size());
    }
    state.SetComplexityN(n);
}
// The counts double, so linear growth shows as doubled times. One iteration per case, because the
// library would otherwise repeat the long untimed setup until the timed part filled its minimum
// time.
BENCHMARK(BM_SceneTeardown)
    ->ArgsProduct({{10000, 20000, 40000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
