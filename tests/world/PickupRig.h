#pragma once
// Pickups built in code the way the school builds them (a trigger box on the pickup, its picture a
// child), a main camera whose aim runs straight along +z, a player marker the reach is measured
// from, and a controller that only holds the inventory.
#include "Fixture.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "src/game/GameControllerScript.h"
#include "src/world/PickupAnimationScript.h"
#include "src/world/PickupScript.h"

#include <memory>
#include <string>

namespace worldtest {

struct PickupRig {
    vtest::Fixture f;
    engine::GameObject* marker = nullptr;
    /// Carries the inventory only; its own start-up is tested elsewhere.
    GameControllerScript* gc = nullptr;

    PickupRig() {
        engine::Time::timeScale = 1;
        engine::GameObject* cam = f.Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 4, 0});
        cam->AddComponent<engine::Camera>();
        marker = f.Create("PlayerMarker");
        engine::GameObject* g = f.Create("GameController");
        gc = g->AddComponent<GameControllerScript>();
        g->SetActive(false);
    }
    ~PickupRig() { engine::Time::timeScale = 1; }

    /// A pickup named `name` whose box the aim meets, `ahead` units along +z, with the player
    /// marker `reach` units beside it.
    engine::GameObject* Pickup(const std::string& name, float ahead = 8, float reach = 5) {
        engine::GameObject* p = f.Create(name);
        p->transform().SetPosition({0, 3, ahead});
        auto* box = p->AddComponent<engine::BoxCollider>();
        box->size = {2.5f, 2.5f, 2.5f};
        box->center = {0, 1, 0};
        box->isTrigger = true;
        engine::GameObject* face = f.Create("Sprite", &p->transform());
        face->transform().SetPosition({0, 4, ahead});
        face->AddComponent<PickupAnimationScript>();
        auto* s = p->AddComponent<PickupScript>();
        s->gc = gc;
        s->player = &marker->transform();
        PlaceMarker(p, reach);
        engine::Physics::SyncTransforms();
        return p;
    }
    void PlaceMarker(engine::GameObject* p, float reach) {
        marker->transform().SetPosition(p->transform().position() + engine::Vector3(reach, 0, 0));
    }
    /// Presses the left button for one frame, then lets it go for one.
    void Click(int button = 0) {
        f.input().SetMouseButton(button, true);
        f.Step();
        f.input().SetMouseButton(button, false);
        f.Step();
    }
};

/// A 1 x 1 texture of its own, told apart from the others by identity.
inline std::shared_ptr<engine::Texture> Tex() {
    return engine::Texture::FromPixels(1, 1, {255, 255, 255, 255});
}

} // namespace worldtest
