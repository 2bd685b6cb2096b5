#pragma once
// Plays MIDI songs by name (the "midi" assets) through FluidSynth into the object's AudioSource, so
// a song mixes, pauses and is measured like any sound.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioSource;
class MidiSynth;

/// Why a song stopped: it reached its end, or it (or the soundfont) could not be loaded.
enum class MidiEndReason { EndOfSong, LoadFailed };

class MidiPlayer : public Behaviour {
public:
    /// The song that Play starts: a "midi" asset name (or a .mid file path).
    std::string midiName;
    /// Repeat the song without end instead of playing it once.
    bool loop = false;
    /// Soundfont: an asset name or a .sf2 path; empty takes the built "TimGM6mb" asset, else the
    /// system's TimGM6mb soundfont.
    std::string soundfont;
    /// Called with the song's name when it ends by itself (never on Stop), or the frame after it
    /// fails to load, so callers can move on.
    Event<std::string, MidiEndReason> onMidiFinished;

    /// Loads the song named by `midiName` (unless `alreadyLoaded` and it is the loaded one) and
    /// starts it from its beginning.
    void Play(bool alreadyLoaded = false);
    /// Stops the song; no end notification follows.
    void Stop();
    /// True while a song plays (also while its audio source is paused).
    bool isPlaying() const { return playing_; }
    /// Seconds into the current pass of the song.
    double time() const;
    /// Length of the loaded song in seconds (0 before one is loaded).
    double length() const { return songSeconds_; }
    /// The audio source the song sounds on (added when the object has none).
    AudioSource* audioSource() const { return source_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<MidiPlayer>& t);

private:
    bool Load(std::string& error);
    std::string SoundfontPath() const;
    void Fail(const std::string& what);

    AudioSource* source_ = nullptr;
    std::shared_ptr<MidiSynth> synth_;
    std::string synthFont_;
    std::string loadedName_;
    std::vector<uint8_t> songBytes_;
    double songSeconds_ = 0;
    std::string playingName_;
    bool playing_ = false;
    bool failPending_ = false;
    std::string failedName_;
};

} // namespace engine

VORTELAK_ENUM(engine::MidiEndReason, "EndOfSong", "LoadFailed")
