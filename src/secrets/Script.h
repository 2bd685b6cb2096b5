#pragma once
// The secret room ("Secret"). With the Null defeated it shows the other set of objects (the
// teacher's sprite and the apple instead of the fake teacher and the banana). When the player walks
// into its trigger it plays the room's line once (clip 1 after the Null, clip 0 otherwise); once
// the line is over it returns to the main menu after the Null, and quits the game otherwise.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class SpriteRenderer;
} // namespace engine

class Script : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioDevice;
    /// Entry 0 plays before the Null is defeated, entry 1 after.
    std::vector<std::shared_ptr<engine::AudioClip>> audios;
    /// The own object's sprite renderer, taken on creation.
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Ref<engine::GameObject> fakemorvo;
    engine::Ref<engine::GameObject> banana;
    engine::Ref<engine::GameObject> apple;
    engine::Ref<engine::GameObject> morvoSprite;
    /// Set when the line has started; the trigger does nothing after it.
    bool played = false;

    Script();
    ~Script() override;

    static void Reflect(engine::TypeBuilder<Script>& t);

    /// Takes the own sprite renderer and, with "NullDefeated" above 0, swaps the room's objects.
    void Awake() override;
    /// The object named exactly "Player" starts the line, once.
    void OnTriggerEnter(engine::Collider& other) override;
    /// Once the line is over: "MainMenu" after the Null (or in an editor), with the pointer freed for
    /// it; quit otherwise.
    void Update() override;
};
