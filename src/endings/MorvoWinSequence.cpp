/*
 * Runs the win as one routine: controller off, shared walk, win object, text and sound, a hold,
 * then the menu. TriggerEnding guards the entry with isEndingPlayed, which is not cleared here.
 */
#include "src/endings/MorvoWinSequence.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "src/endings/MorvoWinWalk.h"

using namespace engine;

void MorvoWinSequence::Reflect(TypeBuilder<MorvoWinSequence>& t) {
    VORTELAK_FIELDS(t, playerTransform, win2Object, winText, winAudioSource, moveSpeed, mainMenuSceneName,
                    isEndingPlayed);
    VORTELAK_METHODS(t, TriggerEnding);
}

void MorvoWinSequence::TriggerEnding() {
    if (isEndingPlayed) return;
    // Set before the routine starts, so a second trigger during the walk is already turned away.
    isEndingPlayed = true;
    StartRoutine(WinSequenceRoutine());
}

Routine MorvoWinSequence::WinSequenceRoutine() {
    if (playerTransform) {
        // Must come before the walk, which sets positions directly; this sequence does not switch
        // the controller on again.
        if (auto* cc = playerTransform->gameObject().GetComponent<CharacterController>()) cc->SetEnabled(false);
    } else {
        Log::Warning("MorvoWinSequence '" + name() + "': no playerTransform; the win shows without a walk");
    }
    co_await MorvoWinWalk::Walk(playerTransform, moveSpeed);
    if (win2Object) win2Object->SetActive(true);
    if (winText) winText->text = kWinText;
    if (winAudioSource) winAudioSource->Play();
    co_await Seconds(kHoldSeconds);
    // With no scene name the routine ends here and the win stays on screen.
    if (mainMenuSceneName.empty()) co_return;
    if (Engine* e = Engine::Get()) e->LoadScene(mainMenuSceneName);
}

VORTELAK_COMPONENT(MorvoWinSequence);
