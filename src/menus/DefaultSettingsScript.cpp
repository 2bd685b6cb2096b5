/*
 * On a first run, opens the options panel behind a disabled canvas, then restores the canvas and
 * closes the panel at the end of the frame through a coroutine.
 */
#include "src/menus/DefaultSettingsScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "src/common/PrefKeys.h"

using namespace engine;

void DefaultSettingsScript::Reflect(TypeBuilder<DefaultSettingsScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, options, canvas);
}

void DefaultSettingsScript::Start() {
    // Once the key is stored, later starts leave panel and canvas alone.
    if (Prefs::HasKey(PrefKeys::OptionsSet)) return;
    if (options) options->SetActive(true);
    StartRoutine(CloseOptions());
    if (canvas) canvas->SetEnabled(false);
}

Routine DefaultSettingsScript::CloseOptions() {
    co_await EndOfFrame{};
    if (canvas) canvas->SetEnabled(true);
    if (options) options->SetActive(false);
}

VORTELAK_COMPONENT(DefaultSettingsScript);
