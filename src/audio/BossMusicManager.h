#pragma once
// The boss fight's music: an intro played once through the MIDI player, then a loop without end.
// Scene events start and stop it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <string>

namespace engine {
class MidiPlayer;
enum class MidiEndReason;
} // namespace engine

class BossMusicManager : public engine::Behaviour {
public:
    /// Plays the songs; the own MIDI player when unset.
    engine::Ref<engine::MidiPlayer> midiPlayer;
    /// Song played once first.
    std::string bossIntroName = "ST_DemoIntro";
    /// Song looped after the intro.
    std::string bossLoopName = "Boss-LoopSTDemo";
    /// The intro has been started and not yet been followed by the loop.
    bool isIntroPlaying = false;

    static void Reflect(engine::TypeBuilder<BossMusicManager>& t);

    void Awake() override;

    /// Starts the intro from its beginning (again from the intro when called a second time).
    void StartBossMusic();
    /// Stops whatever song plays.
    void StopBossMusic();
    /// The MIDI player's end of a song: the end of the intro starts the loop; anything else is ignored.
    void OnMidiFinished(const std::string& midiName, engine::MidiEndReason reason);
};
