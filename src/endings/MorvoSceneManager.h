#pragma once
// A victory walk that ends on the win screen: the player turns, walks, turns back and walks, then the
// win canvas and its text show and stay. Started by a scene event; every call starts another walk.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Text;
class Transform;
} // namespace engine

class MorvoSceneManager : public engine::Behaviour {
public:
    static constexpr const char* kWinText = "Morvo Vortelak diyo...\nCongratulations! You Win!";

    /// The player object that walks.
    engine::Ref<engine::Transform> playerTransform;
    /// Shown when the walk ends; may be empty.
    engine::Ref<engine::GameObject> winScreenCanvas;
    /// Given kWinText when the walk ends; may be empty.
    engine::Ref<engine::Text> winText;
    /// Units per game second.
    float moveSpeed = 30;

    static void Reflect(engine::TypeBuilder<MorvoSceneManager>& t);

    /// Starts a walk (another one alongside when one runs).
    void StartCustomEnding();

private:
    engine::Routine EndingSequenceRoutine();
};
