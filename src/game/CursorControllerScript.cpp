/*
 * Switches the global cursor state between two settings; each method changes lock and visibility
 * together, so a caller need not set either one separately.
 */
#include "src/game/CursorControllerScript.h"

#include "engine/core/Input.h"
#include "engine/core/Reflection.h"

using namespace engine;

void CursorControllerScript::Reflect(TypeBuilder<CursorControllerScript>& t) {
    VORTELAK_METHODS(t, LockCursor, UnlockCursor);
}

void CursorControllerScript::LockCursor() {
    Cursor::lockState = CursorLockMode::Locked;
    Cursor::visible = false;
}

void CursorControllerScript::UnlockCursor() {
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
}

VORTELAK_COMPONENT(CursorControllerScript);
