#pragma once
// A text field that never opens the on-screen keyboard when focused.
#include "engine/core/ReflectFwd.h"
#include "engine/ui/InputField.h"

class NoKeyboardScript : public engine::InputField {
public:
    static void Reflect(engine::TypeBuilder<NoKeyboardScript>& t);

    /// Sets the keyboard kind to -1 (no on-screen keyboard), then starts as any text field.
    void Start() override;
};
