#pragma once
// The sweeper at home in the middle of a baked 140 x 140 floor, with a hallway picker whose 16
// stops lie on a ring 30 units round him, and a quiet clip whose output level counts its voices.
#include "Fixture.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/SweepScript.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace chartest {

/// Sample value of the clips made by LevelClip: one voice of it adds this to the output.
constexpr float kVoiceLevel = 0.05f;

/// A clip of constant samples, so that the source's newest output sample / kVoiceLevel is the number
/// of its voices sounding.
inline std::shared_ptr<engine::AudioClip> LevelClip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(
        name, std::vector<float>(static_cast<size_t>(44100 * seconds), kVoiceLevel), 1, 44100);
}

/// Voices of LevelClip clips sounding on `source` now.
inline int Voices(const engine::AudioSource& source) {
    float s = 0;
    source.GetOutputData(&s, 1);
    return static_cast<int>(std::lround(s / kVoiceLevel));
}

struct SweeperRig {
    static constexpr float kRing = 30.0f;

    vtest::Fixture f;
    engine::GameObject* sweeperGo = nullptr;
    SweepScript* sweep = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::AudioSource* audio = nullptr;
    AILocationSelectorScript* picker = nullptr;
    std::vector<engine::Vector3> stops;

    explicit SweeperRig(uint32_t seed = 1, bool withMesh = true) : f(vtest::FixtureOptions{seed}) {
        if (withMesh) {
            engine::GameObject* floor = f.Create("Floor");
            floor->isStatic = true;
            floor->transform().SetPosition({0, -0.5f, 0});
            floor->AddComponent<engine::BoxCollider>()->size = {140, 1, 140};
            EXPECT_TRUE(f.engine().GetSystem<engine::NavMeshSystem>()->Build(f.engine().activeScene()));
        }
        engine::GameObject* marker = f.Create("WanderTarget");
        picker = marker->AddComponent<AILocationSelectorScript>();
        picker->newLocation.clear();
        for (int i = 0; i < 16; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 8;
            engine::GameObject* spot = f.Create("Hall" + std::to_string(i));
            spot->transform().SetPosition({kRing * std::sin(a), 0, kRing * std::cos(a)});
            picker->newLocation.push_back(&spot->transform());
            stops.push_back(spot->transform().position());
        }

        sweeperGo = f.Create("Gotta Sweep");
        sweeperGo->tag = "NPC";
        agent = sweeperGo->AddComponent<engine::NavMeshAgent>();
        agent->speed = 20;
        agent->acceleration = 100;
        audio = sweeperGo->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        auto* box = sweeperGo->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 8, 4};
        box->center = {0, 4, 0};
        sweep = sweeperGo->AddComponent<SweepScript>();
        sweep->wanderer = picker;
        sweep->wanderTarget = &marker->transform();
        sweep->aud_Intro = LevelClip("intro", 2);
        sweep->aud_Sweep = LevelClip("sweep", 30);
    }
    /// Runs frames for `seconds` of game time.
    void Run(double seconds) { f.Step(static_cast<int>(std::lround(seconds / f.frameTime()))); }
    engine::Vector3 at() const { return sweeperGo->transform().position(); }
    float speed() const { return glm::length(agent->velocity()); }
};

} // namespace chartest
