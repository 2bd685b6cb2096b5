/*
 * Builds a scene in which the jump-rope game can be run from a touch to its end without any asset
 * files. The constructor bakes the floor first, then creates the player and the picker, and last
 * the girl and the screen, since each later part is handed pointers to the earlier ones. The
 * scripts end up linked in a ring: the player's script knows the screen and the girl, and the rope
 * script knows the player and the girl. A test then calls `Touch` to begin a game and moves time
 * on with `Seconds` or the fixture's own steps.
 */
#pragma once
// Playtime on a baked 200 x 200 floor with her picker (16 hall spots), her voice and her look, the
// player with its camera, and the jump-rope screen (inactive, as in the school) with its counter
// and rope. Positions are flat; the player's origin stands 4 above the floor.
#include "TeacherRig.h"
#include "player/PlayerRig.h"

#include "engine/core/Time.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "src/characters/JumpRopeScript.h"
#include "src/characters/PlaytimeScript.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace chartest {

/// Distance between two points on the floor's plane.
inline float Flat(engine::Vector3 a, engine::Vector3 b) {
    // Height is left out, so the player's origin at 4 adds nothing: (0, 4, 30) and (0, 0, 0) are
    // 30 apart.
    return glm::length(engine::Vector2(a.x - b.x, a.z - b.z));
}

/// Her looks as the school's animator file gives them, without needing its pictures.
inline nlohmann::json PlaytimeLooks() {
    // The empty frame lists keep the states and transitions working with no images to load.
    return nlohmann::json::parse(R"({
      "entry": "Jump", "parameters": {"disappointed": "bool"},
      "states": [{"name": "Jump", "frames": []}, {"name": "Sad", "frames": []}],
      "transitions": [{"from": "*", "to": "Sad", "when": {"disappointed": true}},
                      {"from": "Sad", "to": "Jump", "when": {"disappointed": false}}]})");
}

inline nlohmann::json RopeSwing() {
    // The trigger leads to Swing from any state and nothing leads back to Idle, so tests count
    // swings by the trigger, not by the state.
    return nlohmann::json::parse(R"({
      "entry": "Idle", "parameters": {"ActivateJumpRope": "trigger"},
      "states": [{"name": "Idle", "frames": []}, {"name": "Swing", "frames": []}],
      "transitions": [{"from": "*", "to": "Swing", "trigger": "ActivateJumpRope"}]})");
}

struct PlaytimeRig {
    // Declared first so that it is built before the player rig that uses it and destroyed after
    // it. The raw pointers below are not owned by the rig.
    vtest::Fixture f;
    std::unique_ptr<ptest::PlayerRig> player;
    engine::GameObject* girl = nullptr;
    PlaytimeScript* playtime = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::Animator* looks = nullptr;
    engine::BoxCollider* volume = nullptr;
    AILocationSelectorScript* picker = nullptr;
    engine::GameObject* screen = nullptr;
    JumpRopeScript* rope = nullptr;
    engine::Text* count = nullptr;
    engine::Animator* ropeAnimator = nullptr;

    /// The player at `playerAt` (flat), Playtime at `girlAt` facing +Z. Nothing has started yet.
    PlaytimeRig(engine::Vector2 playerAt = {0, 40}, engine::Vector2 girlAt = {0, 0}) {
        Box(f, "Floor", {0, -0.5f, 0}, {200, 1, 200});
        // Baked while neither the player nor the girl exists, so their colliders cannot cut into
        // the mesh. It is an EXPECT because the ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(f.engine().GetSystem<engine::NavMeshSystem>()->Build(f.engine().activeScene()));
        // The flat point's second component becomes world z.
        player = std::make_unique<ptest::PlayerRig>(f, true, engine::Vector3(playerAt.x, 4, playerAt.y));
        player->cs->initVelocity = 5;
        player->cs->gravity = 8;

        picker = Picker(f, 16);
        // Fills indices 0 to 15, the range of the hallway pick, with a row from x = -60 to x = 60
        // at z = -60, away from the default places of both characters.
        for (int i = 0; i < 16; ++i)
            picker->newLocation[static_cast<size_t>(i)]->SetPosition(
                {-60.0f + 8.0f * static_cast<float>(i), 0, -60});

        f.engine().BeginBuild();
        girl = f.Create("Playtime");
        girl->tag = "NPC";
        girl->transform().SetPosition({girlAt.x, 0, girlAt.y});
        volume = girl->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {3, 8, 3};
        // With a height of 8 the volume spans 0 to 8, so the player's origin at 4 is level with
        // its middle.
        volume->center = {0, 4, 0};
        voice = girl->AddComponent<engine::AudioSource>();
        // With no sound of its own at the start, a playing voice means that a script started a
        // line.
        voice->playOnAwake = false;
        agent = girl->AddComponent<engine::NavMeshAgent>();
        agent->acceleration = 80;
        agent->angularSpeed = 720;
        looks = girl->AddComponent<engine::Animator>();
        looks->controller = PlaytimeLooks();
        playtime = girl->AddComponent<PlaytimeScript>();
        playtime->player = &player->player->transform();
        playtime->ps = player->ps;
        playtime->wanderer = picker;
        playtime->wanderTarget = &picker->transform();
        playtime->animator = looks;
        for (int i = 0; i < 10; ++i)
            playtime->aud_Numbers[static_cast<size_t>(i)] = Clip("aud_Numbers_" + std::to_string(i));
        playtime->aud_Random = {Clip("aud_Random_0", 3), Clip("aud_Random_1", 3)};
        playtime->aud_LetsPlay = Clip("aud_LetsPlay");
        playtime->aud_ReadyGo = Clip("aud_ReadyGo");
        playtime->aud_Oops = Clip("aud_Oops");
        playtime->aud_Congrats = Clip("aud_Congrats");
        playtime->aud_Sad = Clip("aud_Sad");

        screen = f.Create("Jump Rope");
        screen->SetActive(false);
        engine::GameObject* counter = f.Create("Count", &screen->transform());
        count = counter->AddComponent<engine::Text>();
        engine::GameObject* ropeGo = f.Create("Rope", &screen->transform());
        ropeAnimator = ropeGo->AddComponent<engine::Animator>();
        ropeAnimator->controller = RopeSwing();
        // Sits on the screen itself and not on the rope child, so it is inactive until the screen
        // is switched on.
        rope = screen->AddComponent<JumpRopeScript>();
        rope->jumpCount = count;
        rope->rope = ropeAnimator;
        rope->cs = player->cs;
        rope->ps = player->ps;
        rope->playtime = playtime;
        player->ps->jumpRopeScreen = screen;
        player->ps->playtime = playtime;
        f.engine().EndBuild();
        // Brings physics up to date with the positions set above before a test's first step.
        engine::Physics::SyncTransforms();
    }

    engine::Vector3 girlPos() const { return girl->transform().position(); }
    engine::Vector3 playerPos() const { return player->pos(); }
    /// The player's collider meets hers, as the physics step reports it.
    void Touch() { player->ps->OnTriggerEnter(*volume); }
    // Adding 0.5 rounds to the nearest frame: 1 s of 1/60 s frames gives 60 steps even if the
    // division lands slightly under 60, where plain truncation would give 59.
    void Seconds(double s) { f.Step(static_cast<int>(s / f.frameTime() + 0.5)); }
};

} // namespace chartest
