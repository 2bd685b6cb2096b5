/*
 * Builds a player object, and on request a camera aimed at the same player, between BeginBuild and
 * EndBuild, then exposes raw pointers to the parts so that a test can set fields and read results
 * directly. The rig does not delete the objects, and camera and cs stay null unless withCamera is
 * true.
 */
#pragma once
// A player standing at height 4 with its controller and trigger volume, and a following camera.
#include "Fixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "src/player/CameraScript.h"
#include "src/player/PlayerScript.h"

namespace ptest {

struct PlayerRig {
    engine::GameObject* player = nullptr;
    PlayerScript* ps = nullptr;
    engine::CharacterController* cc = nullptr;
    engine::GameObject* camera = nullptr;
    CameraScript* cs = nullptr;

    explicit PlayerRig(vtest::Fixture& f, bool withCamera = false, engine::Vector3 at = {0, 4, 0}) {
        f.engine().BeginBuild();
        player = f.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition(at);
        cc = player->AddComponent<engine::CharacterController>();
        auto* volume = player->AddComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {1.5f, 2.5f, 1.5f};
        ps = player->AddComponent<PlayerScript>();
        ps->cc = cc;
        // The speeds of 10 and 20 and the gain of 10 stamina per second that tests expect come
        // from these values.
        ps->walkSpeed = 10;
        ps->runSpeed = 20;
        ps->maxStamina = 100;
        ps->staminaRate = 10;
        if (withCamera) {
            camera = f.Create("Main Camera");
            camera->tag = "MainCamera";
            // One unit above the player, so the default position puts it at (0, 5, 0).
            camera->transform().SetPosition(at + engine::Vector3(0, 1, 0));
            camera->AddComponent<engine::Camera>();
            cs = camera->AddComponent<CameraScript>();
            cs->player = player;
            cs->ps = ps;
        }
        f.engine().EndBuild();
    }
    engine::Vector3 pos() const { return player->transform().position(); }
};

} // namespace ptest
