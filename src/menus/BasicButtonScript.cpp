/*
 * Subscribes to the click of the Button on its own object at Start, showing the screen from then
 * on; a missing Button leaves just a warning in the log.
 */
#include "src/menus/BasicButtonScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

using namespace engine;

void BasicButtonScript::Reflect(TypeBuilder<BasicButtonScript>& t) { VORTELAK_REQUIRED_FIELDS(t, screen); }

void BasicButtonScript::Start() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Log::Warning("BasicButtonScript '" + name() +
                     "': no Button on this object; add one so the click opens the screen");
        return;
    }
    button->onClick.AddListener(*this, [this] {
        // The reference is tested at the click, not at Start, so an unset screen is skipped.
        if (screen) screen->SetActive(true);
    });
}

VORTELAK_COMPONENT(BasicButtonScript);
