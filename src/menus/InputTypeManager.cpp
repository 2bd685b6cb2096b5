/*
 * One instance claims the static pointer in Awake and outlives scene loads. Its Update then
 * classifies the input device each frame and starts the fade coroutine on the first key or skip
 * press. The coroutine lowers the group's alpha and ends by loading the target scene.
 */
#include "src/menus/InputTypeManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "src/common/ScreenSkip.h"

#include <algorithm>

using namespace engine;

void InputTypeManager::Reflect(TypeBuilder<InputTypeManager>& t) {
    VORTELAK_FIELDS(t, targetSceneName, warningFadeCanvasGroup, fadeOutDuration, isFadingOut);
}

void InputTypeManager::Awake() {
    Input::simulateMouseWithTouches = false;
    if (itm && itm != this) {
        Destroy(&gameObject());
        return;
    }
    itm = this;
    DontDestroyOnLoad(&gameObject());
}

void InputTypeManager::OnDestroy() {
    // A destroyed duplicate must leave the survivor's pointer alone, so only the owner clears it.
    if (itm == this) itm = nullptr;
}

void InputTypeManager::Update() {
    // A copy that is on its way out must not touch the shared flag or start a second fade.
    if (itm != this) return;
    const bool anyKey = Input::anyKeyDown();
    // While the flag is set, a held touch falls through to the key test, so a key pressed then
    // clears it and the next frame's touch sets it again.
    if (Input::touchCount() > 0 && !usingTouch)
        usingTouch = true;
    else if (anyKey)
        usingTouch = false;
    if (!isFadingOut && (ScreenSkipPressed() || anyKey)) StartRoutine(FadeOutAndLoadScene());
}

Routine InputTypeManager::FadeOutAndLoadScene() {
    isFadingOut = true;
    if (!warningFadeCanvasGroup) {
        if (Engine* e = Engine::Get()) e->LoadScene(targetSceneName);
        co_return;
    }
    const float start = warningFadeCanvasGroup->alpha;
    float elapsed = 0;
    while (elapsed < fadeOutDuration) {
        elapsed += Time::delta();
        // Tested again after each wait, because the group may be gone while this object lives on.
        if (warningFadeCanvasGroup)
            warningFadeCanvasGroup->alpha = start + (0 - start) * std::min(1.0f, elapsed / fadeOutDuration);
        co_await NextFrame{};
    }
    if (warningFadeCanvasGroup) warningFadeCanvasGroup->alpha = 0;
    if (Engine* e = Engine::Get()) e->LoadScene(targetSceneName);
}

VORTELAK_COMPONENT(InputTypeManager);
