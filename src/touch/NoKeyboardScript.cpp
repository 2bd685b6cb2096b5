/*
 * An InputField whose Start fixes the keyboard kind before the base class's Start runs.
 */
#include "src/touch/NoKeyboardScript.h"

#include "engine/core/Reflection.h"

using namespace engine;

void NoKeyboardScript::Reflect(TypeBuilder<NoKeyboardScript>& t) { t.inherit<InputField>(); }

void NoKeyboardScript::Start() {
    keyboardType = -1;
    InputField::Start();
}

VORTELAK_COMPONENT(NoKeyboardScript);
