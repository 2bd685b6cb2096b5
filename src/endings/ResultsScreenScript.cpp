/*
 * Frees the cursor, then waits for a key, a click or a call to PlayAgain, which picks the scene to
 * load. All of these ways out meet in PlayAgain, where the leaving flag keeps a second request
 * from loading again.
 */
#include "src/endings/ResultsScreenScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "src/common/SceneNames.h"

using namespace engine;

void ResultsScreenScript::Reflect(TypeBuilder<ResultsScreenScript>& t) { VORTELAK_METHODS(t, PlayAgain); }

void ResultsScreenScript::Start() {
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
}

void ResultsScreenScript::Update() {
    if (Input::GetKeyDown("return") || Input::GetKeyDown("space") || Input::GetMouseButtonDown(0))
        PlayAgain();
}

void ResultsScreenScript::PlayAgain() {
    if (leaving) return;
    leaving = true;
    // Restores normal speed before either load, whatever scale was in force on this screen.
    Time::timeScale = 1.0f;
    Engine* e = Engine::Get();
    if (!e) return;
    // Asked of the loader directly: a build without a menu gets one warning, not an error first.
    if (SceneLoader* loader = e->sceneLoader(); loader && loader->Exists(SceneNames::MainMenu)) {
        // Returning here keeps the school from being loaded on top of the menu.
        e->LoadScene(SceneNames::MainMenu);
        return;
    }
    Log::Warning("Results: there is no \"MainMenu\" scene to return to; starting \"School\" again. Add the "
                 "menu scene to content/scenes/index.json.");
    e->LoadScene(SceneNames::School);
}

VORTELAK_COMPONENT(ResultsScreenScript);
