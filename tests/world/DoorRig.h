#pragma once
// Doors built in code the way the school builds them, a main camera whose aim meets a classroom
// door's click collider straight ahead, a teacher that records what it hears, and frames of 1/64 s
// so that timers run out on an exact frame.
#include "Fixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "src/characters/MorvoScript.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/world/DarkDoorScript.h"
#include "src/world/DoorScript.h"
#include "src/world/SwingingDoorScript.h"

#include <memory>
#include <string>
#include <vector>

namespace worldtest {

/// The teacher reduced to its ears: it records every noise and does nothing else.
class RecordingMorvo : public MorvoScript {
public:
    struct Heard {
        engine::Vector3 where;
        float priority;
    };
    std::vector<Heard> heard;
    void Start() override {}
    void Update() override {}
    void FixedUpdate() override {}
    void Hear(const engine::Vector3& where, float priority) override { heard.push_back({where, priority}); }
};

/// A short blip, over within four frames.
inline std::shared_ptr<engine::AudioClip> Blip(const std::string& name) {
    return engine::AudioClip::Create(name, std::vector<float>(2205, 0.05f), 1, 44100);
}

/// A mesh collider in the shape of a box of `size` resting on the object's origin.
inline engine::MeshCollider* MeshBox(engine::GameObject* go, engine::Vector3 size, bool trigger) {
    const engine::Vector3 h = size * 0.5f, c(0, h.y, 0);
    std::vector<engine::Vector3> v;
    for (int k = 0; k < 8; ++k)
        v.push_back(c + engine::Vector3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z));
    std::vector<uint32_t> idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    auto* m = go->AddComponent<engine::MeshCollider>();
    m->SetTriangles(std::move(v), std::move(idx));
    m->isTrigger = trigger;
    return m;
}

struct ClassDoor {
    engine::GameObject* root = nullptr;
    DoorScript* door = nullptr;
    engine::MeshCollider* barrier = nullptr;
    engine::MeshCollider* invisible = nullptr;
    engine::MeshCollider* trigger = nullptr;
    engine::MeshRenderer* inside = nullptr;
    engine::MeshRenderer* outside = nullptr;
    engine::AudioSource* audio = nullptr;
    bool BarriersOn() const { return barrier->enabled() && invisible->enabled(); }
    bool BarriersOff() const { return !barrier->enabled() && !invisible->enabled(); }
};

struct SwingDoor {
    engine::GameObject* root = nullptr;
    SwingingDoorScript* door = nullptr;
    engine::MeshCollider* barrier = nullptr;
    engine::GameObject* obstacle = nullptr;
    engine::MeshRenderer* inside = nullptr;
    engine::MeshRenderer* outside = nullptr;
    engine::AudioSource* audio = nullptr;
};

struct DoorRig {
    static vtest::FixtureOptions Options() {
        vtest::FixtureOptions o;
        o.frameTime = 1.0 / 64.0;
        return o;
    }
    vtest::Fixture f{Options()};
    engine::Camera* camera = nullptr;
    /// What the doors measure the player's distance from; tests move it about.
    engine::GameObject* marker = nullptr;
    RecordingMorvo* morvo = nullptr;
    /// Carries the notebook count only.
    GameControllerScript* gc = nullptr;
    std::shared_ptr<engine::Material> closed = engine::Material::Colored({0.7f, 0.5f, 0.3f, 1});
    std::shared_ptr<engine::Material> open = engine::Material::Colored({0.1f, 0.1f, 0.1f, 1});
    std::shared_ptr<engine::Material> locked = engine::Material::Colored({1, 1, 0, 1});
    std::shared_ptr<engine::AudioClip> openClip = Blip("open"), closeClip = Blip("close");

    DoorRig() {
        engine::Time::timeScale = 1;
        engine::GameObject* cam = f.Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 4, 0});
        camera = cam->AddComponent<engine::Camera>();
        marker = f.Create("PlayerMarker");
        engine::GameObject* t = f.Create("Morvo");
        t->transform().SetPosition({-40, 0, -40});
        morvo = t->AddComponent<RecordingMorvo>();
        engine::GameObject* g = f.Create("GameController");
        gc = g->AddComponent<GameControllerScript>();
        g->SetActive(false);
    }

    /// A classroom door at `at` facing +z (the camera's aim meets its click collider when at is on
    /// the z axis), with the player marker `reach - 1` from it.
    ClassDoor Door(engine::Vector3 at = {0, 0, 10}, float reach = 15) {
        ClassDoor d;
        d.root = f.Create("Door");
        d.root->tag = Tags::Door;
        d.root->layer = Layers::IgnoreRaycast;
        d.root->transform().SetPosition(at);
        auto* volume = d.root->AddComponent<engine::BoxCollider>();
        volume->size = {6, 8, 16};
        volume->center = {0, 4, 0};
        volume->isTrigger = true;
        d.audio = d.root->AddComponent<engine::AudioSource>();
        d.audio->playOnAwake = false;
        auto child = [&](const char* name) {
            engine::GameObject* go = f.Create(name, &d.root->transform());
            go->transform().SetPosition(at);
            return go;
        };
        d.barrier = MeshBox(child("Barrier"), {6, 8, 0.4f}, false);
        d.invisible = MeshBox(child("Invisible Barrier"), {6, 8, 1}, false);
        d.trigger = MeshBox(child("Trigger"), {6, 8, 1.2f}, true);
        d.outside = child("Outside")->AddComponent<engine::MeshRenderer>();
        d.inside = child("Inside")->AddComponent<engine::MeshRenderer>();
        d.outside->SetSharedMaterial(closed);
        d.inside->SetSharedMaterial(closed);
        d.door = d.root->AddComponent<DoorScript>();
        d.door->openingDistance = reach;
        d.door->player = &marker->transform();
        d.door->morvo = morvo;
        d.door->barrier = d.barrier;
        d.door->invisibleBarrier = d.invisible;
        d.door->trigger = d.trigger;
        d.door->inside = d.inside;
        d.door->outside = d.outside;
        d.door->doorOpen = openClip;
        d.door->doorClose = closeClip;
        d.door->closed = closed;
        d.door->open = open;
        PlaceMarker(d, reach - 1);
        engine::Physics::SyncTransforms();
        return d;
    }

    /// A swinging door at `at`, locked as the school starts it: barrier on, obstacle active.
    SwingDoor Swing(engine::Vector3 at = {30, 0, 0}) {
        SwingDoor d;
        d.root = f.Create("Swinging Door");
        d.root->tag = Tags::SwingingDoor;
        d.root->transform().SetPosition(at);
        auto* volume = d.root->AddComponent<engine::BoxCollider>();
        volume->size = {10, 10, 3};
        volume->center = {0, 5, 0};
        volume->isTrigger = true;
        d.audio = d.root->AddComponent<engine::AudioSource>();
        d.audio->playOnAwake = false;
        engine::GameObject* b = f.Create("Barrier", &d.root->transform());
        b->transform().SetPosition(at);
        d.barrier = MeshBox(b, {10, 10, 0.5f}, false);
        d.obstacle = f.Create("Obstacle", &d.root->transform());
        d.outside = f.Create("Outside", &d.root->transform())->AddComponent<engine::MeshRenderer>();
        d.inside = f.Create("Inside", &d.root->transform())->AddComponent<engine::MeshRenderer>();
        d.outside->SetSharedMaterial(locked);
        d.inside->SetSharedMaterial(locked);
        d.door = d.root->AddComponent<SwingingDoorScript>();
        d.door->gc = gc;
        d.door->morvo = morvo;
        d.door->barrier = d.barrier;
        d.door->obstacle = d.obstacle;
        d.door->inside = d.inside;
        d.door->outside = d.outside;
        d.door->closed = closed;
        d.door->open = open;
        d.door->locked = locked;
        d.door->doorOpen = openClip;
        engine::Physics::SyncTransforms();
        return d;
    }

    /// Something that moves by itself (so trigger volumes notice it), tagged `tag`, far from
    /// every door.
    engine::GameObject* Mover(const std::string& name, const std::string& tag) {
        engine::GameObject* go = f.Create(name);
        go->tag = tag;
        go->transform().SetPosition({-60, 0, 60});
        auto* cc = go->AddComponent<engine::CharacterController>();
        cc->radius = 0.5f;
        cc->height = 4;
        engine::Physics::SyncTransforms();
        return go;
    }
    void MoveTo(engine::GameObject* go, engine::Vector3 p) {
        go->transform().SetPosition(p);
        engine::Physics::SyncTransforms();
    }

    void PlaceMarker(const ClassDoor& d, float distance) {
        marker->transform().SetPosition(d.root->transform().position() + engine::Vector3(distance, 0, 0));
    }
    /// Presses the left button for one frame; the next frame sees it up again.
    void ClickFrame() {
        f.input().SetMouseButton(0, true);
        f.Step();
        f.input().SetMouseButton(0, false);
    }
    void Click() {
        ClickFrame();
        f.Step();
    }
    /// Lets any sound still playing end (a blip is over within four frames).
    void Quiet() { f.Step(5); }
};

} // namespace worldtest
