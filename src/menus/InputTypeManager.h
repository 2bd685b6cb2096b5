#pragma once
// Lives for the whole run of the application (the first one made survives every scene load; later
// ones destroy themselves) and keeps `usingTouch` current: a touch sets it, a key or button clears
// it. On its own screen, the first key, click or touch fades the warning out and loads the menu,
// once in the application's lifetime.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class CanvasGroup;
}

class InputTypeManager : public engine::Behaviour {
public:
    /// The surviving instance; null until the first one wakes and after it is destroyed.
    static inline InputTypeManager* itm = nullptr;
    /// True while the player is taken to use touch; read by the touch controls.
    static inline bool usingTouch = false;

    std::string targetSceneName = "MainMenu";
    engine::Ref<engine::CanvasGroup> warningFadeCanvasGroup;
    /// Seconds of game time the warning takes to fade out.
    float fadeOutDuration = 1.0f;
    bool isFadingOut = false;

    static void Reflect(engine::TypeBuilder<InputTypeManager>& t);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine FadeOutAndLoadScene();
};
