/*
 * Gates a toggle behind one preference and mirrors its state into another. Start() writes the lock
 * message, swaps it for the toggle when the requirement reads 1, then loads the toggle's state.
 */
#include "src/menus/StyleToggleScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

void StyleToggleScript::Reflect(TypeBuilder<StyleToggleScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, instructionsText, setting, playerPref);
    VORTELAK_FIELDS(t, StyleRequirement, playerPrefRequirement);
}

void StyleToggleScript::Start() {
    if (instructionsText) instructionsText->text = "Beat " + StyleRequirement + " Story Mode to unlock!";
    if (!playerPrefRequirement.empty() && Prefs::GetInt(playerPrefRequirement, 0) == 1) {
        if (instructionsText) instructionsText->gameObject().SetActive(false);
        if (setting) setting->gameObject().SetActive(true);
    }
    // Loaded even while locked, because Update() writes the toggle back either way and would
    // otherwise store the scene's default over the saved value.
    if (setting) setting->SetIsOn(!playerPref.empty() && Prefs::GetInt(playerPref, 0) == 1);
}

void StyleToggleScript::Update() {
    if (!setting || playerPref.empty()) return;
    Prefs::SetInt(playerPref, setting->isOn() ? 1 : 0);
}

VORTELAK_COMPONENT(StyleToggleScript);
