#pragma once
// Locks the cursor to the window centre and hides it, or frees and shows it.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class CursorControllerScript : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<CursorControllerScript>& t);

    /// Locks the cursor to the window centre and hides it.
    void LockCursor();
    /// Frees the cursor and shows it.
    void UnlockCursor();
};
