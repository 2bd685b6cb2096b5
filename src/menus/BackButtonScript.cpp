/*
 * Finds the Button on its own object at Start and subscribes a listener that hides the screen;
 * without a Button it logs a warning and does nothing more.
 */
#include "src/menus/BackButtonScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

using namespace engine;

void BackButtonScript::Reflect(TypeBuilder<BackButtonScript>& t) { VORTELAK_REQUIRED_FIELDS(t, screen); }

void BackButtonScript::Start() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Warning("BackButtonScript '" + name() +
                     "': no Button on this object; add one so the click closes the screen");
        return;
    }
    button->onClick.AddListener(*this, [this] {
        // Tested at click time, so a screen unset by then makes the click do nothing.
        if (screen) screen->SetActive(false);
    });
}

VORTELAK_COMPONENT(BackButtonScript);
