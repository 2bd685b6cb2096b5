/*
 * Polls key and mouse first, and looks at touch 0 only when a touch exists.
 */
#include "src/common/ScreenSkip.h"

#include "engine/core/Input.h"

using namespace engine;

bool ScreenSkipPressed() {
    if (Input::GetKeyDown("o") || Input::GetMouseButtonDown(0)) return true;
    return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
}
