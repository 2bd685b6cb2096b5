// Loading the school scene headless (the first load bakes the navigation mesh into the cache, the
// timed loads read it back), an idle school frame, a hunting one and one in the finale.
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/data/SceneFile.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void SetUpFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetEcho(false);
    engine::Paths::content = VORTELAK_BENCH_CONTENT;
    engine::Paths::assets = VORTELAK_BENCH_ASSETS;
    const auto dir = std::filesystem::temp_directory_path() / "vortelak_bench_levels";
    std::filesystem::create_directories(dir);
    engine::Paths::userData = dir.string();
    engine::Assets::LoadManifest(engine::Paths::assets);
}

void BM_LoadSchoolCachedNav(benchmark::State& state) {
    SetUpFolders();
    engine::Engine e;
    e.SetSceneLoader(std::make_unique<engine::JsonSceneLoader>());
    if (!e.LoadSceneNow("School")) state.SkipWithError("School did not load cleanly (see the log)");
    for (auto _ : state) {
        e.LoadSceneNow("Boot");
        e.LoadSceneNow("School");
        benchmark::DoNotOptimize(e.activeScene().objects().size());
    }
    state.counters["objects"] = static_cast<double>(e.activeScene().objects().size());
}
BENCHMARK(BM_LoadSchoolCachedNav)->Unit(benchmark::kMillisecond)->MinTime(1.0);

/// Loads the school into `e`; its controller, or null (with the benchmark skipped) when the school
/// has no controller or teacher.
GameControllerScript* LoadSchool(engine::Engine& e, benchmark::State& state) {
    SetUpFolders();
    e.SetSceneLoader(std::make_unique<engine::JsonSceneLoader>());
    e.LoadSceneNow("School");
    auto* gc = engine::FindObjectOfType<GameControllerScript>();
    if (!gc || !gc->morvo) {
        state.SkipWithError("the school has no controller or teacher");
        return nullptr;
    }
    return gc;
}

/// The timed frames of a chase: the teacher is put back at `home` every second so it never reaches
/// the player.
void ChaseFrames(benchmark::State& state, engine::Engine& e, GameControllerScript& gc,
                 engine::NavMeshAgent* agent, const engine::Vector3& home) {
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0 && agent) agent->Warp(home);
        e.Step(1.0 / 60);
    }
    if (gc.player && gc.player->gameOver) state.SkipWithError("the teacher caught the player");
}

void BM_SchoolFrame(benchmark::State& state) {
    engine::Engine e;
    if (!LoadSchool(e, state)) return;
    for (int i = 0; i < 30; ++i) e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
}
BENCHMARK(BM_SchoolFrame)->Unit(benchmark::kMicrosecond);

// The hunting school: the teacher chases the player down the spawn's hall, sight ray and steps
// included, with every other school character the scene places going about its business.
void BM_SchoolHuntFrame(benchmark::State& state) {
    engine::Engine e;
    GameControllerScript* gc = LoadSchool(e, state);
    if (!gc) return;
    for (int i = 0; i < 10; ++i) e.Step(1.0 / 60);
    gc->ActivateSpoopMode();
    engine::GameObject* teacher = gc->morvo.get();
    ChaseFrames(state, e, *gc, teacher->GetComponent<engine::NavMeshAgent>(),
                teacher->transform().position());
    state.counters["spoopMode"] = gc->spoopMode ? 1 : 0;
    int awake = 0;
    for (engine::GameObject* c : {gc->principal.get(), gc->crafters.get(), gc->playtime.get(),
                                  gc->gottaSweep.get(), gc->bully.get(), gc->firstPrize.get()})
        awake += c && c->activeInHierarchy() ? 1 : 0;
    state.counters["charactersAwake"] = awake;
}
BENCHMARK(BM_SchoolHuntFrame)->Unit(benchmark::kMicrosecond);

// The same hunt with the six other school characters switched off, to show what they cost.
void BM_SchoolHuntFrameTeacherOnly(benchmark::State& state) {
    engine::Engine e;
    GameControllerScript* gc = LoadSchool(e, state);
    if (!gc) return;
    for (int i = 0; i < 10; ++i) e.Step(1.0 / 60);
    // The hunt wakes the characters; they are put back to sleep after it.
    gc->ActivateSpoopMode();
    int off = 0;
    for (engine::GameObject* c : {gc->principal.get(), gc->crafters.get(), gc->playtime.get(),
                                  gc->gottaSweep.get(), gc->bully.get(), gc->firstPrize.get()}) {
        if (c && c->activeSelf()) {
            c->SetActive(false);
            ++off;
        }
    }
    engine::GameObject* teacher = gc->morvo.get();
    ChaseFrames(state, e, *gc, teacher->GetComponent<engine::NavMeshAgent>(),
                teacher->transform().position());
    state.counters["charactersOff"] = off;
}
BENCHMARK(BM_SchoolHuntFrameTeacherOnly)->Unit(benchmark::kMicrosecond);

// The school in the finale: every notebook counted through the controller (the hunt starts at the
// third, the finale at the last), whatever answers the finale (the exits) given a second to act,
// and every pickup, door and window live. The teacher chases as in the hunt.
void BM_SchoolFinaleFrame(benchmark::State& state) {
    engine::Engine e;
    GameControllerScript* gc = LoadSchool(e, state);
    if (!gc) return;
    engine::GameObject* teacher = gc->morvo.get();
    const engine::Vector3 home = teacher->transform().position();
    for (int i = 0; i < 10; ++i) e.Step(1.0 / 60);
    // A notebook a frame, as pickups would come, bounded in case the finale never begins.
    for (int i = 0; i < 64 && !gc->finaleMode; ++i) {
        gc->CollectNotebook();
        e.Step(1.0 / 60);
    }
    if (!gc->finaleMode) {
        state.SkipWithError("counting every notebook did not begin the finale");
        return;
    }
    auto* agent = teacher->GetComponent<engine::NavMeshAgent>();
    if (agent) agent->Warp(home);
    for (int i = 0; i < 60; ++i) e.Step(1.0 / 60);
    if (agent) agent->Warp(home);
    ChaseFrames(state, e, *gc, agent, home);
    state.counters["notebooks"] = gc->notebooks();
    state.counters["objects"] = static_cast<double>(e.activeScene().objects().size());
    state.counters["exits"] = static_cast<double>(gc->entrances.size());
}
BENCHMARK(BM_SchoolFinaleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
