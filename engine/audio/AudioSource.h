#pragma once
// Plays clips on a game object: the clip (Play), overlapping one-shots (PlayOneShot) and streams.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Voice.h"
#include "engine/core/Component.h"
#include "engine/core/ReflectFwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AudioBackend;
class AudioSystem;
struct ListenerPose;

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource;
/// Told of every clip that starts on any source (Play or PlayOneShot; not streams).
using AudioPlayHook = std::function<void(const AudioSource& source, const AudioClip& clip)>;
enum class AudioPlayHookId : uint32_t { None = 0 };

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    /// Playback speed (2 plays an octave up, twice as fast); 0 holds the sound.
    float pitch = 1;
    bool loop = false;
    /// Plays the clip whenever the source is enabled on an active object.
    bool playOnAwake = true;
    bool mute = false;
    /// 0: flat 2D sound; 1: placed in the world, falling off with the distance to the listener.
    float spatialBlend = 0;
    /// Distance (units) within which a placed sound is at full volume.
    float minDistance = 1;
    /// Distance beyond which it falls off no further.
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    ~AudioSource() override;

    /// Starts the clip from its beginning (a playing clip restarts; one-shots go on). Unpauses.
    void Play();
    /// Plays `clip` once over whatever plays on this source, at `volumeScale` × volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    /// Stops the clip and every one-shot.
    void Stop();
    /// Holds everything that plays here, keeping the place.
    void Pause();
    /// Resumes what Pause held.
    void UnPause();
    /// True while the clip or any one-shot sounds (false while paused).
    bool isPlaying() const;
    /// Play position of the clip (or stream) in seconds; 0 when it does not play.
    float time() const;
    /// Moves the playing clip to `seconds` (clamped to the clip).
    void SetTime(float seconds);
    /// Fills `samples` with the newest `count` output samples of `channel`, oldest first, after volume
    /// (at 44.1 kHz); zeros while nothing sounds. For loudness and beats, not for recording.
    void GetOutputData(float* samples, int count = 64, int channel = 0) const;
    /// Plays a stream in place of the clip (songs, a video's sound track); Stop ends it.
    void PlayStream(std::shared_ptr<AudioStream> stream);
    /// Volume factor of the distance falloff at `distance` units from the listener (before the
    /// spatial blend): 1 within minDistance, falling by the rolloff mode to maxDistance.
    float DistanceGain(float distance) const;
    /// True while the stream given to PlayStream sounds or is held.
    bool streamActive() const;

    static void Reflect(TypeBuilder<AudioSource>& t);

    /// Calls `hook` each time a clip starts on any source, guarded on behalf of `owner` (a
    /// throwing hook disables `owner`); the owner removes it before it goes away.
    static AudioPlayHookId AddPlayHook(Component& owner, AudioPlayHook hook);
    /// Forgets a hook from AddPlayHook; an unknown or None id is ignored.
    static void RemovePlayHook(AudioPlayHookId id);

    // Audio system side.
    void OnEnable() override;
    void OnDisable() override;
    /// Frame start: brings voice clocks up to date and drops voices that ended.
    void AdvanceVoices(AudioBackend& backend, float unscaledDelta);
    /// After the frame's game code: levels, place and stream feeding.
    void PushMix(AudioBackend& backend, const ListenerPose& listener);
    /// Moves every voice to another backend (keeping the places).
    void MoveVoices(AudioBackend& from, AudioBackend& to);
    /// The system is going away: voices stop.
    void DetachFromSystem();
    bool hasVoices() const { return !voices_.empty(); }

private:
    Voice* StartVoice(std::unique_ptr<Voice> v);
    void UpdateMix(Voice& v, const ListenerPose& listener) const;
    AudioSystem* System();
    void RemoveVoice(Voice* v);
    void TellPlayHooks(const AudioClip& clip) const;

    std::vector<std::unique_ptr<Voice>> voices_;
    Voice* main_ = nullptr;
    AudioSystem* system_ = nullptr;
};

} // namespace engine

VORTELAK_ENUM(engine::AudioRolloffMode, "Logarithmic", "Linear")
