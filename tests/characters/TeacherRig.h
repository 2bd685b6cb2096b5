#pragma once
// The teacher 20 units from the player with a wall between them (so it does not see him unless a
// test takes the wall away), an optional controller that only carries the style, and the picker.
#include "Fixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/MorvoScript.h"
#include "src/game/GameControllerScript.h"

#include <memory>
#include <string>
#include <vector>

namespace chartest {

inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
    return engine::AudioClip::Create(name, std::vector<float>(static_cast<size_t>(44100 * seconds), 0.05f), 1,
                                     44100);
}

/// A solid box of `size` at `pos`, on `layer`.
inline engine::GameObject* Box(vtest::Fixture& f, const std::string& name, engine::Vector3 pos,
                               engine::Vector3 size, int layer = 0, bool trigger = false) {
    engine::GameObject* go = f.Create(name);
    go->isStatic = true;
    go->layer = layer;
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    // A shape sized after it was added reaches the world at the next sync; queries come first.
    engine::Physics::SyncTransforms();
    return go;
}

/// A picker with `count` locations at x = 100 + i, and its marker (the picker's own object).
inline AILocationSelectorScript* Picker(vtest::Fixture& f, int count = AILocationSelectorScript::kLocations) {
    engine::GameObject* marker = f.Create("WanderTarget");
    auto* picker = marker->AddComponent<AILocationSelectorScript>();
    picker->newLocation.clear();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* spot = f.Create("Location" + std::to_string(i));
        spot->transform().SetPosition({100.0f + static_cast<float>(i), 0, 50});
        picker->newLocation.push_back(&spot->transform());
    }
    return picker;
}

struct TeacherRig {
    vtest::Fixture f;
    engine::GameObject* playerGo = nullptr;
    engine::GameObject* wall = nullptr;
    engine::GameObject* morvoGo = nullptr;
    GameControllerScript* gc = nullptr;
    MorvoScript* morvo = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::AudioSource* audio = nullptr;
    engine::SpriteRenderer* sprite = nullptr;

    /// `style` empty: no controller. The teacher has not started yet; Begin() runs its Start.
    explicit TeacherRig(const std::string& style = "") {
        playerGo = f.Create("Player");
        playerGo->tag = "Player";
        playerGo->transform().SetPosition({0, 0, 10});
        playerGo->AddComponent<engine::BoxCollider>()->size = {1, 6, 1};
        engine::Physics::SyncTransforms();
        wall = Box(f, "Wall", {0, 2, 0}, {40, 10, 1});
        if (!style.empty()) {
            engine::GameObject* g = f.Create("GameController");
            gc = g->AddComponent<GameControllerScript>();
            gc->style = style;
            g->SetActive(false); // carries the style only; its own start-up is tested elsewhere
        }
        morvoGo = f.Create("Morvo");
        morvoGo->transform().SetPosition({0, 0, -10});
        agent = morvoGo->AddComponent<engine::NavMeshAgent>();
        audio = morvoGo->AddComponent<engine::AudioSource>();
        audio->playOnAwake = false;
        sprite = morvoGo->AddComponent<engine::SpriteRenderer>();
        morvo = morvoGo->AddComponent<MorvoScript>();
        morvo->gc = gc;
    }
    void Begin() { f.Step(); }
    engine::Vector3 playerPos() const { return playerGo->transform().position(); }
    engine::Vector3 destination() const { return agent->destination(); }
    /// Takes the wall away (or puts it back) for the next physics step.
    void SetWall(bool on) { wall->SetActive(on); }
};

} // namespace chartest
