#pragma once
// Deployed items and the inventory's item uses on a small play scene built in code: the controller,
// the player and the main camera of the game tests' play scene, plus a teacher that records what
// it hears, a floor with a navigation mesh, and makers for the item templates the school uses.
#include "DoorRig.h"
#include "game/PlayScene.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "src/world/AlarmClockScript.h"
#include "src/world/BsodaEffectScript.h"
#include "src/world/BsodaSparyScript.h"
#include "src/world/DirtyChalkEraserScript.h"
#include "src/world/TapePlayerScript.h"

#include <gtest/gtest.h>
#include <string>

namespace worldtest {

struct ItemRig : gametest::PlayScene {
    RecordingMorvo* morvo = nullptr;

    ItemRig() {
        engine::Time::timeScale = 1;
        engine::GameObject* t = f.Create("Morvo");
        t->tag = Tags::NPC;
        t->transform().SetPosition({-40, 0, -40});
        morvo = t->AddComponent<RecordingMorvo>();
        gc->morvoScrpt = morvo;
        gc->audioDevice = gc->GetComponent<engine::AudioSource>();
        f.Step();
    }

    /// A 200 x 200 floor with its top at y = 0, and the navigation mesh over it.
    void Floor() {
        engine::GameObject* floor = f.Create("Floor");
        floor->isStatic = true;
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->size = {200, 1, 200};
        auto* nav = f.engine().GetSystem<engine::NavMeshSystem>();
        ASSERT_TRUE(nav && nav->Build(f.engine().activeScene()));
    }

    /// A solid wall across the x axis at `z`, 40 wide and 12 high.
    engine::GameObject* Wall(float z) {
        engine::GameObject* w = f.Create("Wall");
        w->transform().SetPosition({0, 6, z});
        w->AddComponent<engine::BoxCollider>()->size = {40, 12, 1};
        engine::Physics::SyncTransforms();
        return w;
    }

    /// The alarm clock template as the school's prefab has it.
    engine::GameObject* ClockTemplate(float ringSeconds = 10) {
        engine::GameObject* go = f.engine().CreateObjectIn(f.engine().templates(), "AlarmClock");
        auto* audio = go->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        auto* clock = go->AddComponent<AlarmClockScript>();
        clock->ring = gametest::Clip("ring", ringSeconds);
        clock->audioDevice = audio;
        return go;
    }

    /// The soda jet template: tagged "BSODA", a body with a small solid ball and a trigger box.
    engine::GameObject* SprayTemplate(float speed = 20) {
        engine::GameObject* go = f.engine().CreateObjectIn(f.engine().templates(), "BSODA_Spray");
        go->tag = Tags::BSODA;
        go->layer = Layers::IgnoreRaycast;
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 3, 3};
        go->AddComponent<BsodaSparyScript>()->speed = speed;
        return go;
    }

    /// A character that walks by a navigation agent and feels the shove, with a trigger volume.
    BsodaEffectScript* Character(const std::string& name, engine::Vector3 at, float speed = 10) {
        engine::GameObject* go = f.Create(name);
        go->transform().SetPosition(at);
        auto* volume = go->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {3, 8, 3};
        volume->center = {0, 4, 0};
        auto* agent = go->AddComponent<engine::NavMeshAgent>();
        agent->speed = speed;
        agent->acceleration = 100;
        return go->AddComponent<BsodaEffectScript>();
    }

    /// A tape player (or pay phone) named `name` straight ahead of the eye, `distance` from the player.
    TapePlayerScript* Player(const std::string& name, float distance) {
        engine::GameObject* go = f.Create(name);
        go->transform().SetPosition(player->transform().position() + engine::Vector3(0, 0, distance));
        go->AddComponent<engine::BoxCollider>()->size = {4, 8, 3};
        auto* audio = go->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        audio->clip = gametest::Clip("recording", 5);
        auto* tape = go->AddComponent<TapePlayerScript>();
        tape->morvo = morvo;
        engine::Physics::SyncTransforms();
        return tape;
    }

    void MoveTo(engine::GameObject* go, engine::Vector3 p) {
        go->transform().SetPosition(p);
        engine::Physics::SyncTransforms();
    }
    void Fill(std::array<Item, 5> ids) { gc->item = ids; }
    /// Presses the right mouse button for one frame, then lets it go for one.
    void Use() {
        f.input().SetMouseButton(1, true);
        f.Step();
        f.input().SetMouseButton(1, false);
        f.Step();
    }
};

} // namespace worldtest
