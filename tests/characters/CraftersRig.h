/*
 * Builds a complete scene for tests of Crafters and drives it frame by frame. The floor is baked
 * into a nav mesh before any agent exists; the player, camera, controller and teacher follow,
 * since the script on Crafters is wired to them last. The constructor steps no frame, so a test
 * can still change fields before the first one. After that a test aims the camera with Look,
 * advances time with Run or SecondsToAnger, and reads the outcome from the public pointers, which
 * all refer to objects made through the one fixture.
 */
#pragma once
// Crafters at the origin of a baked floor, the player 67 units off with a camera that looks at him
// or away, the teacher behind him, and a controller that only carries the notebook count.
#include "Fixture.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "src/characters/CraftersScript.h"
#include "src/game/GameControllerScript.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace chartest {

// A mono clip of constant quiet samples; its length is what matters, 0.5 s giving 22050 samples.
inline std::shared_ptr<engine::AudioClip> CraftersClip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(name, std::vector<float>(static_cast<size_t>(44100 * seconds), 0.05f), 1,
                                     44100);
}

struct CraftersRig {
    // Tests measure the rush from this value: 180 frames of it must bring the agent near 20 + 180
    // = 200.
    static constexpr float kBaseSpeed = 20.0f;

    // Declared first, so it is ready before the constructor body asks it for objects and is
    // destroyed after the sprites below. The raw pointers own nothing.
    vtest::Fixture f;
    engine::GameObject* playerGo = nullptr;
    engine::CharacterController* cc = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* craftersGo = nullptr;
    engine::GameObject* spriteGo = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::GameObject* morvoGo = nullptr;
    engine::NavMeshAgent* morvoAgent = nullptr;
    GameControllerScript* gc = nullptr;
    CraftersScript* crafters = nullptr;
    std::shared_ptr<engine::Sprite> usual, angry;

    // The tests treat 16 notebooks as the full set: 15 never anger him, 16 do.
    explicit CraftersRig(int notebooks = 16, engine::Vector3 playerAt = {-30, 4, 60}) {
        engine::GameObject* floor = f.Create("Floor");
        floor->isStatic = true;
        floor->transform().SetPosition({0, -0.5f, 50});
        // One unit thick and centred at y = -0.5, so the walkable top lies at y = 0. In z it runs
        // from -80 to 180, which takes in the teacher's start at -40 and the throw spots.
        floor->AddComponent<engine::BoxCollider>()->size = {200, 1, 260};
        // Only the floor is in the scene at this point, so nothing else can shape the mesh. EXPECT
        // is used because ASSERT cannot return from a constructor.
        EXPECT_TRUE(f.engine().GetSystem<engine::NavMeshSystem>()->Build(f.engine().activeScene()));

        playerGo = f.Create("Player");
        playerGo->tag = "Player";
        playerGo->transform().SetPosition(playerAt);
        cc = playerGo->AddComponent<engine::CharacterController>();
        cc->radius = 1.5f;
        cc->height = 6;
        engine::GameObject* cam = f.Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>();
        // Needs both the placed player and the camera, so it cannot move further up.
        Look(true);

        engine::GameObject* g = f.Create("GameController");
        gc = g->AddComponent<GameControllerScript>();
        gc->SetNotebooks(notebooks);
        g->SetActive(false); // carries the count only

        morvoGo = f.Create("Morvo");
        morvoGo->transform().SetPosition({0, 0, -40});
        morvoAgent = morvoGo->AddComponent<engine::NavMeshAgent>();

        // 2 x 4 pixels of 4 bytes make the 32 bytes. Tests tell the two looks apart by comparing
        // sprite pointers.
        usual = engine::Sprite::Create(engine::Texture::FromPixels(2, 4, std::vector<uint8_t>(32, 255)),
                                       {0.5f, 0.5f}, 1);
        angry = engine::Sprite::Create(engine::Texture::FromPixels(2, 4, std::vector<uint8_t>(32, 128)),
                                       {0.5f, 0.5f}, 1);
        craftersGo = f.Create("Crafters");
        craftersGo->tag = "NPC";
        agent = craftersGo->AddComponent<engine::NavMeshAgent>();
        agent->speed = kBaseSpeed;
        agent->acceleration = 200;
        auto* audio = craftersGo->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        auto* box = craftersGo->AddComponent<engine::BoxCollider>();
        // As a trigger it overlaps the player without blocking him. With its centre at 4 it spans
        // y = 0 to 8, around the player's height of 4.
        box->isTrigger = true;
        box->size = {3, 8, 3};
        box->center = {0, 4, 0};
        // The picture is a child object, so it can be hidden while Crafters himself stays active.
        spriteGo = f.Create("Sprite", &craftersGo->transform());
        spriteGo->transform().SetLocalPosition({0, 4, 0});
        spriteRenderer = spriteGo->AddComponent<engine::SpriteRenderer>();
        spriteRenderer->sprite = usual;
        crafters = craftersGo->AddComponent<CraftersScript>();
        crafters->sprite = spriteGo;
        crafters->spriteImage = spriteRenderer;
        crafters->angrySprite = angry;
        crafters->craftersRenderer = spriteRenderer;
        crafters->player = &playerGo->transform();
        crafters->cc = cc;
        crafters->morvo = &morvoGo->transform();
        crafters->morvoAgent = morvoAgent;
        crafters->gc = gc;
        crafters->aud_Intro = CraftersClip("intro", 0.3f);
        crafters->aud_Loop = CraftersClip("loop", 0.5f);
        // The link back from the controller; one test clears it to check that he still leaves
        // without it.
        gc->crafters = craftersGo;
    }
    /// Puts the camera on the player, facing Crafters or facing away from him.
    void Look(bool atHim) {
        // The camera is not a child of the player, so call this again after moving him if the view
        // matters.
        engine::Transform& t = camera->transform();
        t.SetPosition(playerGo->transform().position());
        // Aims at the fixed point above the origin, not at where Crafters is now. From the default
        // spot this is (30, 0, -60), and looking away uses (-30, 0, 60).
        const engine::Vector3 towards = engine::Vector3(0, 4, 0) - t.position();
        t.LookAt(t.position() + (atHim ? towards : -towards));
    }
    // Rounds to the nearest whole frame, so a quotient such as 35.9999 still gives 36 frames.
    void Run(double seconds) { f.Step(static_cast<int>(std::lround(seconds / f.frameTime()))); }
    engine::Vector3 playerAt() const { return playerGo->transform().position(); }
    /// Runs frames until he is angry or `seconds` passed; the seconds it took, or -1.
    double SecondsToAnger(double seconds) {
        const double start = engine::Time::time();
        while (engine::Time::time() - start < seconds) {
            f.Step();
            // Checked after the step, so a success is at least one frame long and callers can test
            // for a result above 0.
            if (crafters->angry) return engine::Time::time() - start;
        }
        return -1;
    }
};

} // namespace chartest
