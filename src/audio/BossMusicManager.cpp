/*
 * Chains two songs on one MidiPlayer. StartBossMusic plays the intro unlooped, and the player's
 * finish event, heard since Awake, starts the loop. isIntroPlaying tells the two stages apart.
 */
#include "src/audio/BossMusicManager.h"

#include "engine/audio/MidiPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

using namespace engine;

void BossMusicManager::Reflect(TypeBuilder<BossMusicManager>& t) {
    VORTELAK_FIELDS(t, midiPlayer, bossIntroName, bossLoopName, isIntroPlaying);
    VORTELAK_METHODS(t, StartBossMusic, StopBossMusic);
}

void BossMusicManager::Awake() {
    if (!midiPlayer) midiPlayer = GetComponent<MidiPlayer>();
    if (!midiPlayer) {
        Log::Warning("BossMusicManager '" + gameObject().name +
                     "': MidiPlayer yok; boss müziği çalmayacak. Nesneye bir MidiPlayer ekleyin");
        return;
    }
    midiPlayer->onMidiFinished.AddListener(
        *this, [this](std::string name, MidiEndReason reason) { OnMidiFinished(name, reason); });
}

void BossMusicManager::StartBossMusic() {
    if (!midiPlayer) return;
    isIntroPlaying = true;
    // A looping intro would not finish and hand over, and an earlier fight may have left the
    // player looping.
    midiPlayer->loop = false;
    midiPlayer->midiName = bossIntroName;
    midiPlayer->Play(false);
}

void BossMusicManager::StopBossMusic() {
    if (midiPlayer) midiPlayer->Stop();
}

void BossMusicManager::OnMidiFinished(const std::string& midiName, MidiEndReason reason) {
    (void)reason; // a failed intro moves on to the loop as an ended one does
    // Ends of other songs on the same player must not start the loop.
    if (!isIntroPlaying || midiName != bossIntroName || !midiPlayer) return;
    // Cleared before the loop starts, so a loop song with the intro's name is not taken for the
    // intro when it ends.
    isIntroPlaying = false;
    midiPlayer->loop = true;
    midiPlayer->midiName = bossLoopName;
    midiPlayer->Play(false);
}

VORTELAK_COMPONENT(BossMusicManager);
