/*
 * Fills the score label once, in Start, from the stored mode and notebook count; in any mode but
 * endless it returns before it touches the label or its object.
 */
#include "src/game/ScoreScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"

#include <string>

using namespace engine;

void ScoreScript::Reflect(TypeBuilder<ScoreScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, text);
    VORTELAK_FIELDS(t, scoreText);
}

void ScoreScript::Start() {
    if (Prefs::GetString(PrefKeys::CurrentMode) != Modes::Endless) return;
    if (scoreText) scoreText->SetActive(true);
    // A stored count of 7 shows "Score:" with "7 Notebooks" on the line below.
    if (text) text->text = "Score:\n" + std::to_string(Prefs::GetInt(PrefKeys::CurrentBooks)) + " Notebooks";
}

VORTELAK_COMPONENT(ScoreScript);
