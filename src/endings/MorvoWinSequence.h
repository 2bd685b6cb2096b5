#pragma once
// A victory walk that returns to the menu: once per scene, the player's character controller goes
// off (so nothing blocks the walk), the player turns and walks as in MorvoSceneManager, the win
// object, text and sound come, and 6 seconds later the menu loads.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class AudioSource;
class GameObject;
class Text;
class Transform;
} // namespace engine

class MorvoWinSequence : public engine::Behaviour {
public:
    static constexpr const char* kWinText =
        "Morvo Vortelak diyo...\nVay Canına! Sen Gerçek Bir Vortelak'cisin!";
    /// Game seconds the win stays before the menu loads.
    static constexpr float kHoldSeconds = 6;

    /// The player object that walks.
    engine::Ref<engine::Transform> playerTransform;
    /// Shown when the walk ends; may be empty.
    engine::Ref<engine::GameObject> win2Object;
    /// Given kWinText when the walk ends; may be empty.
    engine::Ref<engine::Text> winText;
    /// Played when the walk ends; may be empty.
    engine::Ref<engine::AudioSource> winAudioSource;
    /// Units per game second.
    float moveSpeed = 15;
    /// Loaded at the end; empty loads nothing.
    std::string mainMenuSceneName = "MainMenu";
    bool isEndingPlayed = false;

    static void Reflect(engine::TypeBuilder<MorvoWinSequence>& t);

    /// Starts the sequence; later calls do nothing.
    void TriggerEnding();

private:
    engine::Routine WinSequenceRoutine();
};
