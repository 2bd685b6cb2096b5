/*
 * Plays the victory walk as a routine, then shows the win canvas and fills in its text.
 * StartCustomEnding keeps no flag or handle, so walks started close together move the same player
 * at once.
 */
#include "src/endings/MorvoSceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "src/endings/MorvoWinWalk.h"

using namespace engine;

void MorvoSceneManager::Reflect(TypeBuilder<MorvoSceneManager>& t) {
    VORTELAK_FIELDS(t, playerTransform, winScreenCanvas, winText, moveSpeed);
    VORTELAK_METHODS(t, StartCustomEnding);
}

void MorvoSceneManager::StartCustomEnding() { StartRoutine(EndingSequenceRoutine()); }

Routine MorvoSceneManager::EndingSequenceRoutine() {
    if (!playerTransform)
        Log::Warning("MorvoSceneManager '" + name() +
                     "': no playerTransform; the win screen shows without a walk");
    // Waits for both legs, about 4 game seconds; without a player Walk ends immediately and the
    // win screen follows.
    co_await MorvoWinWalk::Walk(playerTransform, moveSpeed);
    if (winScreenCanvas) winScreenCanvas->SetActive(true);
    if (winText) winText->text = kWinText;
}

VORTELAK_COMPONENT(MorvoSceneManager);
