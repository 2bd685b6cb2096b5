#pragma once
// The "Language & Captions" page of the options: two exclusive toggles for Turkish and English and
// one for the captions. A change is stored at once and every label follows it live; RestoreState()
// is bound to the page's opening, UpdateState() to the toggles' changes.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Toggle;
}

class LanguageOptions : public engine::Behaviour {
public:
    engine::Ref<engine::Toggle> turkish, english, captions;

    static void Reflect(engine::TypeBuilder<LanguageOptions>& t);

    /// Stores the language of the toggle that is on when it differs from the one in use (none or
    /// both on: the language stays), and the captions switch.
    void UpdateState();
    /// Turns on the toggle of the language in use (the stored choice, else the system's) and sets
    /// the captions toggle from the store (on when absent), without storing anything.
    void RestoreState();

private:
    bool restoring_ = false;
};
