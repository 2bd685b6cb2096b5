/*
 * Shows the win screen for a fixed time: Start sets the countdown and may play the sound, Update
 * runs it down and loads the menu.
 */
#include "src/endings/YouWonScript.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"

using namespace engine;

void YouWonScript::Reflect(TypeBuilder<YouWonScript>& t) { VORTELAK_FIELDS(t, delay, device); }

void YouWonScript::Start() {
    // Replaces whatever value the reflected field was given in scene data.
    delay = kShowSeconds;
    if (Prefs::GetInt(PrefKeys::NullDefeated) == 0 && device) device->Play();
}

void YouWonScript::Update() {
    delay -= Time::delta();
    if (delay > 0 || leaving_) return;
    leaving_ = true;
    if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::MainMenu);
}

VORTELAK_COMPONENT(YouWonScript);
