// The teacher's work per physics step in a school-sized map (300 x 300 units, 150 wall boxes): its
// sight ray, with the player in view and hidden behind a wall, and a hearing call on top, plus a
// whole headless frame with the teacher running.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "src/characters/MorvoScript.h"

#include "bench/support/WallField.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct School {
    Engine e;
    GameObject* player = nullptr;
    MorvoScript* morvo = nullptr;

    explicit School(bool hidden) {
        Log::SetEcho(false);
        benchsupport::AddWallField(e); // walls away from the straight lane along z = 150
        if (hidden) {
            GameObject* w = e.CreateObject("Blocker");
            w->isStatic = true;
            w->transform().SetPosition({150, 3, 150});
            w->AddComponent<BoxCollider>()->size = {0.4f, 6, 20};
        }
        player = e.CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({200, 1, 150});
        player->AddComponent<BoxCollider>()->size = {1, 4, 1};
        GameObject* m = e.CreateObject("Morvo");
        m->transform().SetPosition({100, 0, 150});
        m->AddComponent<NavMeshAgent>();
        morvo = m->AddComponent<MorvoScript>();
        e.Step(1.0 / 60); // starts the teacher; the world is up to date for queries
        Physics::SyncTransforms();
    }
};

void BM_TeacherSight(benchmark::State& state) {
    School s(state.range(0) != 0);
    // The ray must really end where the label says.
    s.morvo->Hear({120, 0, 140}, 8);
    s.morvo->FixedUpdate();
    if ((s.morvo->currentPriority == 0) == (state.range(0) != 0)) {
        state.SkipWithError("the sight ray did not end as this case expects");
        return;
    }
    for (auto _ : state) {
        s.morvo->FixedUpdate();
        benchmark::DoNotOptimize(s.morvo->currentPriority);
    }
    state.SetLabel(state.range(0) ? "player hidden" : "player in view");
}
BENCHMARK(BM_TeacherSight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TeacherSightAndHearing(benchmark::State& state) {
    School s(false);
    float priority = 0;
    for (auto _ : state) {
        s.morvo->Hear({120, 0, 140}, priority);
        priority = priority >= 8 ? 0 : priority + 1;
        s.morvo->FixedUpdate();
        benchmark::DoNotOptimize(s.morvo->currentPriority);
    }
}
BENCHMARK(BM_TeacherSightAndHearing)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTeacher(benchmark::State& state) {
    School s(false);
    for (auto _ : state) s.e.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWithTeacher)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
