#pragma once
// A window built in code the way the school builds one: the outer pane on the carrier with its
// mesh collider, a carving navigation obstacle and an audio source holding the break sound, and
// the inner pane on a "Window_In" child with its own collider. A controller carries the style.
#include "DoorRig.h"

#include "engine/nav/NavMeshObstacle.h"
#include "src/world/WindowScript.h"

namespace worldtest {

struct WindowParts {
    engine::GameObject* root = nullptr;
    WindowScript* window = nullptr;
    engine::MeshRenderer* out = nullptr;
    engine::MeshRenderer* in = nullptr;
    engine::MeshCollider* colliderOut = nullptr;
    engine::MeshCollider* colliderIn = nullptr;
    engine::NavMeshObstacle* obstacle = nullptr;
    engine::AudioSource* audio = nullptr;
};

struct WindowRig {
    vtest::Fixture f;
    /// Carries the style only; its own start-up is tested elsewhere.
    GameControllerScript* gc = nullptr;
    std::shared_ptr<engine::Material> whole = engine::Material::Colored({0.6f, 0.8f, 0.95f, 1});
    std::shared_ptr<engine::Material> brokenOut = engine::Material::Colored({0.1f, 0.1f, 0.2f, 1});
    std::shared_ptr<engine::Material> brokenIn = engine::Material::Colored({0.2f, 0.1f, 0.1f, 1});

    explicit WindowRig(const std::string& style = "normal") {
        engine::GameObject* g = f.Create("GameController");
        gc = g->AddComponent<GameControllerScript>();
        gc->style = style;
        g->SetActive(false);
    }

    /// A window at `at` turned `yaw` degrees; its pane lies along its local x, `width` wide.
    WindowParts Window(engine::Vector3 at, float yaw = 0, float width = 10) {
        WindowParts w;
        w.root = f.Create("Window");
        w.root->SetActive(false); // woken once its scene data is in, as a loaded scene does
        w.root->transform().SetPosition(at);
        w.root->transform().SetRotation(engine::Euler(0, yaw, 0));
        w.out = w.root->AddComponent<engine::MeshRenderer>();
        w.out->SetSharedMaterial(whole);
        w.colliderOut = MeshBox(w.root, {width, 10, 0.3f}, false);
        w.obstacle = w.root->AddComponent<engine::NavMeshObstacle>();
        w.obstacle->size = {width, 10, 1};
        w.obstacle->center = {0, 5, 0};
        w.audio = w.root->AddComponent<engine::AudioSource>();
        w.audio->playOnAwake = false;
        w.audio->clip = Blip("glass");
        engine::GameObject* inner = f.Create("Window_In", &w.root->transform());
        inner->transform().SetPosition(at);
        w.in = inner->AddComponent<engine::MeshRenderer>();
        w.in->SetSharedMaterial(whole);
        w.colliderIn = MeshBox(inner, {width, 10, 0.3f}, false);
        w.window = w.root->AddComponent<WindowScript>();
        w.window->window_In = w.in;
        w.window->gc = gc;
        w.window->window_Broken = brokenOut;
        w.window->In_windowbroken = brokenIn;
        w.root->SetActive(true);
        engine::Physics::SyncTransforms();
        return w;
    }
};

} // namespace worldtest
