/*
 * A primary press logs a line and loads the scene named in a reflected field, so the destination
 * is data and not fixed in the code.
 */
#include "src/touch/MobileButtonAction.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace engine;

void MobileButtonAction::Reflect(TypeBuilder<MobileButtonAction>& t) {
    VORTELAK_FIELDS(t, mainMenuSceneName);
}

void MobileButtonAction::OnPointerDown(const PointerEventData& e) {
    // Presses with any button other than 0 end here.
    if (e.button != 0) return;
    Log::Info("Mobilde tek dokunma algılandı, Ana Menüye dönülüyor...");
    if (Engine* eng = Engine::Get()) eng->LoadScene(mainMenuSceneName);
}

VORTELAK_COMPONENT(MobileButtonAction);
