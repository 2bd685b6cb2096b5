#pragma once
// A small play scene built in code: the controller with its sound source and cursor controller,
// the player, the main camera, the pause menu, warning and reticle, and the HUD pieces.
#include "Fixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "src/game/CursorControllerScript.h"
#include "src/game/EntranceLink.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

/// A second of a quiet tone, so that a source counts as playing for a while.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
    return engine::AudioClip::Create(name, std::vector<float>(static_cast<size_t>(44100 * seconds), 0.05f), 1,
                                     44100);
}

/// Calls a function whenever its object becomes active and enabled.
class EnableProbe : public engine::Behaviour {
public:
    std::function<void()> onEnable;
    void OnEnable() override {
        if (onEnable) onEnable();
    }
};

/// An exit's entrance that counts how often the controller drops and lifts it.
class EntranceProbe : public EntranceLink {
public:
    int lowered = 0;
    int raised = 0;
    void Lower() override { ++lowered; }
    void Raise() override { ++raised; }
};

struct PlayScene {
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    PlayerScript* player = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* pauseMenu = nullptr;
    engine::GameObject* reticle = nullptr;
    engine::GameObject* warning = nullptr;
    engine::Text* counter = nullptr;

    /// Loads an empty scene called `sceneName` (so the controller reads that name), then builds.
    explicit PlayScene(const std::string& sceneName = "TestSchool", bool withEndScenes = true) {
        f.AddScene(sceneName, {{"objects", nlohmann::json::array()}});
        if (withEndScenes) {
            f.AddScene("GameOver", {{"objects", nlohmann::json::array()}});
            f.AddScene("MainMenu", {{"objects", nlohmann::json::array()}});
        }
        f.LoadScene(sceneName);

        engine::GameObject* camGo = f.Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform().SetPosition({0, 4, 0});
        camera = camGo->AddComponent<engine::Camera>();

        engine::GameObject* p = f.Create("Player");
        p->tag = "Player";
        p->transform().SetPosition({0, 4, 0});
        p->AddComponent<engine::CharacterController>();
        player = p->AddComponent<PlayerScript>();

        pauseMenu = f.Create("PauseMenu");
        pauseMenu->SetActive(false);
        reticle = f.Create("Reticle");
        reticle->SetActive(false);
        warning = f.Create("Warning");
        warning->SetActive(false);

        engine::GameObject* g = f.Create("GameController");
        g->tag = "GameController";
        g->AddComponent<engine::AudioSource>();
        auto* cursor = g->AddComponent<CursorControllerScript>();
        gc = g->AddComponent<GameControllerScript>();
        gc->cursorController = cursor;
        gc->camera = camera;
        gc->cameraTransform = &camGo->transform();
        gc->pauseMenu = pauseMenu;
        gc->reticle = reticle;
        gc->warning = warning;
        gc->player = player;
        gc->playerTransform = &player->transform();
        gc->playerCharacter = player->GetComponent<engine::CharacterController>();
        player->gc = gc;
        engine::GameObject* c = f.Create("NotebookCount");
        counter = c->AddComponent<engine::Text>();
        counter->text = "scene text";
        gc->notebookCount = counter;
    }

    /// An inactive object the controller switches on later.
    engine::GameObject* Hidden(const std::string& name) {
        engine::GameObject* go = f.Create(name);
        go->SetActive(false);
        return go;
    }

    /// A source that plays `clip` in a loop on its own object.
    engine::AudioSource* Music(const std::string& name) {
        engine::GameObject* go = f.Create(name);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->clip = Clip(name, 5.0f);
        s->loop = true;
        return s;
    }

    /// Holds a named button for one frame, then lets it go.
    void PressButton(const std::string& name) {
        f.input().HoldButton(name);
        f.Step();
        f.input().ReleaseButton(name);
        f.Step();
    }
    void PressKey(const std::string& key) {
        f.input().Hold(key);
        f.Step();
        f.input().Release(key);
        f.Step();
    }
};

} // namespace gametest
