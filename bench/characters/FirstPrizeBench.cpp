// First Prize's work in a school-sized map (300 x 300 units, 150 wall boxes, 8 windows): one frame
// of his own while driving (steering angle, drive or turn, motor; at a steady speed the crash check
// does not look at the windows), his sight step, and whole headless frames with and without him.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "src/characters/FirstPrizeScript.h"
#include "src/game/WindowLink.h"

#include "bench/support/WallField.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace engine;

namespace {

/// A window that never breaks, so every crash check finds it whole.
class Pane : public WindowLink {
public:
    bool Broken() const override { return false; }
    void BreakWindow() override {}
};

struct School {
    Engine e;
    GameObject* player = nullptr;
    FirstPrizeScript* robot = nullptr;
    NavMeshAgent* agent = nullptr;

    explicit School(bool withRobot) {
        Log::SetEcho(false);
        // The mesh bake's cache goes to a scratch folder, not the working directory.
        Paths::userData = (std::filesystem::temp_directory_path() / "vortelak_bench_firstprize").string();
        benchsupport::AddWallField(e); // walls away from the straight lane along z = 150
        for (int i = 0; i < 8; ++i) {
            GameObject* w = e.CreateObject("Window" + std::to_string(i));
            w->transform().SetPosition({100 + 0.5f * static_cast<float>(i), 0, 152});
            w->AddComponent<Pane>();
        }
        e.GetSystem<NavMeshSystem>()->Build(e.activeScene());
        player = e.CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({290, 4, 150});
        player->AddComponent<BoxCollider>()->size = {3, 6, 3};
        if (withRobot) {
            GameObject* r = e.CreateObject("1st Prize");
            r->transform().SetPosition({100, 0, 150});
            r->transform().SetRotation(Euler(0, 90, 0));
            agent = r->AddComponent<NavMeshAgent>();
            agent->acceleration = 40;
            GameObject* hum = e.CreateObject("Motor", &r->transform());
            robot = r->AddComponent<FirstPrizeScript>();
            robot->motorAudio = hum->AddComponent<AudioSource>();
            robot->player = &player->transform();
        }
        e.Step(1.0 / 60); // starts him; the world is up to date for queries
        Physics::SyncTransforms();
    }
};

void BM_FirstPrizeFrame(benchmark::State& state) {
    School s(true);
    s.e.Step(1.0 / 60); // sees the player and heads for him
    for (int i = 0; i < 30; ++i) s.e.Step(1.0 / 60);
    if (glm::length(s.agent->velocity()) < 5) {
        state.SkipWithError("he is not driving");
        return;
    }
    for (auto _ : state) {
        s.robot->Update();
        benchmark::DoNotOptimize(s.robot->angleDiff);
    }
    state.SetLabel("driving past 8 windows");
}
BENCHMARK(BM_FirstPrizeFrame)->Unit(benchmark::kMicrosecond);

void BM_FirstPrizeSight(benchmark::State& state) {
    School s(true);
    for (auto _ : state) {
        s.robot->FixedUpdate();
        benchmark::DoNotOptimize(s.robot->playerSeen);
    }
}
BENCHMARK(BM_FirstPrizeSight)->Unit(benchmark::kMicrosecond);

void BM_FrameWithFirstPrize(benchmark::State& state) {
    School s(state.range(0) != 0);
    for (auto _ : state) s.e.Step(1.0 / 60);
    state.SetLabel(state.range(0) ? "with him" : "without him");
}
BENCHMARK(BM_FrameWithFirstPrize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
