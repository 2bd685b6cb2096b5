// A school-sized map (300 x 300 units, 150 wall boxes): frame cost with 8 to 128 chasing agents
// (each with a trigger box), one walking controller and 20 sight rays per physics step; bake time
// with and without the cache. The agent counts show how the frame grows with the crowd.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

#include <benchmark/benchmark.h>
#include <filesystem>

using namespace engine;

namespace {

std::string BenchFolder() {
    const std::string f = (std::filesystem::temp_directory_path() / "vortelak_bench_physics").string();
    std::filesystem::create_directories(f);
    return f;
}

void BuildSchool(Engine& e) {
    GameObject* floor = e.CreateObject("Floor");
    floor->isStatic = true;
    floor->transform().SetPosition({150, -0.5f, 150});
    floor->AddComponent<BoxCollider>()->size = {300, 1, 300};
    Random::Seed(42);
    for (int i = 0; i < 150; ++i) {
        GameObject* w = e.CreateObject("Wall" + std::to_string(i));
        w->isStatic = true;
        const bool alongX = i % 2 == 0;
        const float len = Random::Range(5.0f, 30.0f);
        w->transform().SetPosition({Random::Range(10.0f, 290.0f), 2, Random::Range(10.0f, 290.0f)});
        w->AddComponent<BoxCollider>()->size = alongX ? Vector3(len, 4, 0.4f) : Vector3(0.4f, 4, len);
    }
}

class Walker : public Behaviour {
public:
    float t = 0;
    void Update() override {
        t += Time::delta();
        GetComponent<CharacterController>()->Move(Vector3(std::sin(t), 0, std::cos(t)) * 6.0f *
                                                  Time::delta());
    }
};

class Eyes : public Behaviour {
public:
    Transform* player = nullptr;
    int hits = 0;
    void FixedUpdate() override {
        for (int i = 0; i < 20; ++i) {
            RaycastHit h;
            const Vector3 from = transform().position() + Vector3(float(i) * 5, 2, 0);
            hits += Physics::Raycast(from, player->position() - from, h, INFINITY, 769,
                                     QueryTriggerInteraction::Ignore);
        }
    }
};

class Chaser : public Behaviour {
public:
    Transform* player = nullptr;
    void Update() override { GetComponent<NavMeshAgent>()->SetDestination(player->position()); }
};

// Walks between its start and the point mirrored through the map's centre, so that agents cross
// paths now and then but do not gather in one spot.
class Patroller : public Behaviour {
public:
    Vector3 goals[2];
    int next = 1;
    void Start() override {
        goals[0] = transform().position();
        goals[1] = Vector3(300 - goals[0].x, 0, 300 - goals[0].z);
    }
    void Update() override {
        auto* agent = GetComponent<NavMeshAgent>();
        if (!agent->hasPath() || agent->remainingDistance() < 1.0f) {
            next = 1 - next;
            agent->SetDestination(goals[next]);
        }
    }
};

// `chase`: every agent runs at the player, so they end up stacked on it and every agent's trigger
// box touches every other's (n * n / 2 contacts). Otherwise they patrol apart.
void BM_Frame(benchmark::State& state, bool chase) {
    Log::SetEcho(false);
    Paths::userData = BenchFolder();
    Engine e;
    BuildSchool(e);
    e.GetSystem<NavMeshSystem>()->Build(e.activeScene());
    GameObject* player = e.CreateObject("Player");
    player->tag = "Player";
    player->transform().SetPosition({150, 1, 150});
    player->AddComponent<CharacterController>();
    player->AddComponent<Walker>();
    auto* trig = player->AddComponent<BoxCollider>();
    trig->isTrigger = true;
    const int agents = int(state.range(0));
    for (int i = 0; i < agents; ++i) {
        GameObject* a = e.CreateObject("NPC" + std::to_string(i));
        // Rows of eight across the map, every row a little further along Z.
        a->transform().SetPosition(
            {20.0f + 35.0f * float(i % 8), 0, 20.0f + 30.0f * float(i % 3) + 12.0f * float(i / 8)});
        auto* agent = a->AddComponent<NavMeshAgent>();
        agent->speed = 15;
        agent->acceleration = 40;
        auto* body = a->AddComponent<BoxCollider>();
        body->isTrigger = true;
        body->size = {1, 3, 1};
        if (chase)
            a->AddComponent<Chaser>()->player = &player->transform();
        else
            a->AddComponent<Patroller>();
    }
    GameObject* eyes = e.CreateObject("Eyes");
    eyes->transform().SetPosition({100, 0, 100});
    eyes->AddComponent<Eyes>()->player = &player->transform();
    for (int i = 0; i < 60; ++i) e.Step(1.0 / 60); // settle: paths planned, contacts made
    for (auto _ : state) e.Step(1.0 / 60);
    state.counters["agents"] = double(agents);
    state.counters["contacts"] = double(e.GetSystem<PhysicsSystem>()->contactCount());
}
BENCHMARK_CAPTURE(BM_Frame, Chase, true)->RangeMultiplier(2)->Range(8, 128)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Frame, Patrol, false)->RangeMultiplier(2)->Range(8, 128)->Unit(benchmark::kMicrosecond);

// One physics step alone (20 rays, contacts, the controller's world), at 50 steps per second.
void BM_FixedStepOnly(benchmark::State& state) {
    Log::SetEcho(false);
    Engine e;
    BuildSchool(e);
    GameObject* player = e.CreateObject("Player");
    player->transform().SetPosition({150, 1, 150});
    player->AddComponent<CharacterController>();
    GameObject* eyes = e.CreateObject("Eyes");
    eyes->transform().SetPosition({100, 0, 100});
    eyes->AddComponent<Eyes>()->player = &player->transform();
    e.Step(Time::kFixedDelta);
    for (auto _ : state) e.Step(Time::kFixedDelta);
}
BENCHMARK(BM_FixedStepOnly)->Unit(benchmark::kMicrosecond);

void BM_Bake(benchmark::State& state, bool cached) {
    Log::SetEcho(false);
    Paths::userData = BenchFolder();
    Engine e;
    BuildSchool(e);
    NavMeshSystem& nav = *e.GetSystem<NavMeshSystem>();
    NavGeometry geo;
    NavMeshSystem::CollectGeometry(e.activeScene(), geo);
    const NavMeshSettings s = NavMeshSystem::ReadSettings(e.activeScene());
    nav.Build(geo, s, true); // leaves a cache file behind
    for (auto _ : state) {
        if (!nav.Build(geo, s, cached)) state.SkipWithError("bake failed");
        if (cached && !nav.buildInfo().fromCache) state.SkipWithError("cache not used");
    }
    state.counters["layers"] = nav.buildInfo().layers;
}
BENCHMARK_CAPTURE(BM_Bake, NoCache, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Bake, FromCache, true)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
