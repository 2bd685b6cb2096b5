#include "src/game/ScoreScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"

#include <string>

using namespace engine;

void ScoreScript::Reflect(TypeBuilder<ScoreScript>& t) {
    t.field("scoreText", &ScoreScript::scoreText);
    t.field("text", &ScoreScript::text);
}

void ScoreScript::Start() {
    if (Prefs::GetString(PrefKeys::CurrentMode) != Modes::Endless) return;
    if (scoreText) scoreText->SetActive(true);
    if (text) text->text = "Score:\n" + std::to_string(Prefs::GetInt(PrefKeys::CurrentBooks)) + " Notebooks";
}

VORTELAK_COMPONENT(ScoreScript);
