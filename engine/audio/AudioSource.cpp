/*
 * Turns play requests into voices, mixes them for the listener and drops them when they end. One
 * main voice carries the clip or stream and any number of one-shots sound beside it; all are owned
 * by the same list, with a plain pointer marking the main one. Each frame the voices' clocks are
 * advanced first, which retires finished ones, and after the game code the fresh mix is pushed to
 * the backend. A voice is released by the backend before its record is destroyed, and every path
 * that removes voices keeps that order.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Voice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct PlayHookEntry {
    AudioPlayHookId id;
    Component* owner;
    AudioPlayHook hook;
};
std::vector<PlayHookEntry>& PlayHooks() {
    static std::vector<PlayHookEntry> hooks;
    return hooks;
}
// Starts at 1 because 0 is AudioPlayHookId::None.
uint32_t nextPlayHookId = 1;
} // namespace

AudioPlayHookId AudioSource::AddPlayHook(Component& owner, AudioPlayHook hook) {
    const AudioPlayHookId id{nextPlayHookId++};
    PlayHooks().push_back({id, &owner, std::move(hook)});
    return id;
}

void AudioSource::RemovePlayHook(AudioPlayHookId id) {
    std::erase_if(PlayHooks(), [id](const PlayHookEntry& e) { return e.id == id; });
}

void AudioSource::TellPlayHooks(const AudioClip& c) const {
    if (PlayHooks().empty()) return;
    // A copy: a hook may add or remove hooks while it runs.
    const std::vector<PlayHookEntry> hooks = PlayHooks();
    for (const PlayHookEntry& e : hooks) CallGuarded(*e.owner, "OnAudioPlay", [&] { e.hook(*this, c); });
}

AudioSource::~AudioSource() { DetachFromSystem(); }

// Finds the system on first need and keeps it until DetachFromSystem. Register runs on every call,
// not just the first, so it has to accept a source it already knows.
AudioSystem* AudioSource::System() {
    if (!system_) {
        system_ = AudioSystem::Get();
        if (!system_) return nullptr;
    }
    system_->Register(this);
    return system_;
}

// The backend must let go of the voices while they still exist, so clearing the list comes after.
// With system_ null again, a later play looks the system up anew.
void AudioSource::DetachFromSystem() {
    if (system_) {
        for (auto& v : voices_) system_->backend().Release(*v);
        system_->Unregister(this);
    }
    voices_.clear();
    main_ = nullptr;
    system_ = nullptr;
}

Voice* AudioSource::StartVoice(std::unique_ptr<Voice> v) {
    AudioSystem* sys = System();
    if (!sys) {
        Log::Warning("AudioSource on \"" + name() +
                     "\" has no audio system to play on; the sound is skipped.");
        return nullptr;
    }
    // The mix is computed before Start because the backend starts a voice with the gain and pitch
    // already in it.
    UpdateMix(*v, AudioListener::CurrentPose());
    sys->backend().Start(*v);
    voices_.push_back(std::move(v));
    // The pointer stays valid while the list grows, since the list moves the unique_ptrs and not
    // the voices themselves.
    return voices_.back().get();
}

void AudioSource::RemoveVoice(Voice* v) {
    if (!v) return;
    if (system_) system_->backend().Release(*v);
    // Cleared before the erase, which destroys the voice and would leave main_ dangling.
    if (v == main_) main_ = nullptr;
    std::erase_if(voices_, [v](const std::unique_ptr<Voice>& p) { return p.get() == v; });
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + name() + "\" is disabled or its object inactive: it cannot play.");
        return;
    }
    // The old main voice goes before UnPause, or a paused clip would be resumed just to be thrown
    // away. UnPause then wakes the one-shots that Pause held.
    RemoveVoice(main_);
    UnPause();
    if (!clip || clip->samples() == 0) return;
    auto v = std::make_unique<Voice>();
    v->clip = clip;
    v->loop = loop;
    main_ = StartVoice(std::move(v));
    if (main_) TellPlayHooks(*clip);
}

void AudioSource::PlayStream(std::shared_ptr<AudioStream> stream) {
    RemoveVoice(main_);
    UnPause();
    if (!stream) return;
    auto v = std::make_unique<Voice>();
    v->stream = std::make_unique<StreamRing>(std::move(stream));
    main_ = StartVoice(std::move(v));
}

bool AudioSource::streamActive() const { return main_ && main_->stream && !main_->finished; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) {
        Log::Warning("PlayOneShot on \"" + name() + "\" was given no clip.");
        return;
    }
    if (!isActiveAndEnabled() || c->samples() == 0) return;
    auto v = std::make_unique<Voice>();
    v->clip = c;
    v->oneShot = true;
    v->volumeScale = volumeScale;
    if (StartVoice(std::move(v))) TellPlayHooks(*c);
}

void AudioSource::Stop() {
    if (system_)
        for (auto& v : voices_) system_->backend().Release(*v);
    voices_.clear();
    main_ = nullptr;
}

void AudioSource::Pause() {
    for (auto& v : voices_)
        if (!v->paused) {
            v->paused = true;
            if (system_) system_->backend().SetPaused(*v);
        }
}

void AudioSource::UnPause() {
    for (auto& v : voices_)
        if (v->paused) {
            v->paused = false;
            if (system_) system_->backend().SetPaused(*v);
        }
}

bool AudioSource::isPlaying() const {
    for (auto& v : voices_)
        if (!v->paused && !v->finished) return true;
    return false;
}

float AudioSource::time() const {
    if (!main_) return 0;
    return static_cast<float>(main_->cursor / main_->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!main_ || !main_->clip || !system_) return;
    const double n = main_->clip->samples();
    // Stops at the last frame: in a clip of 1000 frames at 44100 Hz, asking for 1 second gives
    // frame 44100, clamped to 999.
    main_->cursor = std::clamp(static_cast<double>(seconds) * main_->frequency(), 0.0, std::max(0.0, n - 1));
    system_->backend().Seek(*main_);
}

void AudioSource::GetOutputData(float* samples, int count, int channel) const {
    if (!samples || count <= 0) return;
    std::fill(samples, samples + count, 0.0f);
    if (mute) return;
    for (auto& v : voices_) {
        if (v->paused || v->finished) continue;
        const float gain = volume * v->volumeScale;
        // Source frames per output sample, walked back from the cursor. A 22050 Hz clip at pitch 1
        // steps 0.5, so with a count of 64 the first sample lies 31.5 frames before the cursor and
        // the last one on it. The gain leaves out the distance falloff.
        const double step = std::max(0.0f, v->mix.pitch) * v->frequency() / double(AudioSystem::kOutputRate);
        for (int k = 0; k < count; ++k) {
            const double pos = v->cursor - (count - 1 - k) * step;
            samples[k] += gain * v->SampleAt(pos, channel);
        }
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::AdvanceVoices(AudioBackend& backend, float dt) {
    bool anyFinished = false;
    for (auto& v : voices_) {
        backend.Advance(*v, dt);
        anyFinished = anyFinished || v->finished;
    }
    // Nothing below is needed unless a voice has finished. A finished stream that stays as the
    // main voice brings each later pass through here and is released again, so Release has to bear
    // repeats.
    if (!anyFinished) return;
    for (auto& v : voices_)
        if (v->finished) backend.Release(*v);
    // The main voice's record stays until the next Play so that a finished stream is seen as ended.
    std::erase_if(voices_,
                  [this](const std::unique_ptr<Voice>& v) { return v->finished && v.get() != main_; });
    // A finished clip loses its record at once, after which time() returns 0.
    if (main_ && main_->finished && !main_->stream) {
        std::erase_if(voices_, [this](const std::unique_ptr<Voice>& v) { return v.get() == main_; });
        main_ = nullptr;
    }
}

float AudioSource::DistanceGain(float d) const {
    // The floor keeps the division below away from zero, and `hi` is never less than `lo`, which
    // keeps the clamp range valid even when maxDistance is set under minDistance.
    const float lo = std::max(minDistance, 1e-4f);
    const float hi = std::max(maxDistance, lo);
    const float dc = Clamp(d, lo, hi);
    if (rolloffMode == AudioRolloffMode::Linear) return hi > lo ? 1.0f - (dc - lo) / (hi - lo) : 1.0f;
    // With a minimum of 1 and a maximum of 500, distance 4 gives 0.25 and anything past 500 stays
    // at 0.002. The linear mode reaches 0 at the maximum instead: from 1 to 5, distance 2 gives
    // 0.75.
    return lo / dc;
}

void AudioSource::UpdateMix(Voice& v, const ListenerPose& listener) const {
    float gain = mute ? 0.0f : volume * v.volumeScale;
    v.mix.direction = Vector3(0);
    const float blend = Clamp01(spatialBlend);
    if (blend > 0) {
        const Vector3 offset = transform().position() - listener.position;
        const float d = glm::length(offset);
        // Blends between no falloff and the full one: a distance gain of 0.25 at blend 0.5 gives 1
        // + (0.25 - 1) * 0.5 = 0.625.
        gain *= 1.0f + (DistanceGain(d) - 1.0f) * blend;
        // The inverse rotation turns the world offset into the listener's own axes, and the blend
        // shortens it, so a half-placed sound has a direction of length 0.5. On top of the
        // listener the direction stays zero, which avoids dividing by a tiny distance.
        if (d > 1e-4f) v.mix.direction = glm::inverse(listener.rotation) * (offset / d) * blend;
    }
    v.mix.gain = gain;
    v.mix.pitch = std::max(0.0f, pitch);
}

void AudioSource::PushMix(AudioBackend& backend, const ListenerPose& listener) {
    for (auto& v : voices_) {
        if (v->finished) continue;
        if (v.get() == main_ && v->clip) v->loop = loop; // loop may change while the clip plays
        UpdateMix(*v, listener);
        backend.Apply(*v);
        backend.Feed(*v);
    }
}

// Works because Release leaves the cursor in the voice and Start begins from it. Finished voices
// are released but not started, so they do not sound again.
void AudioSource::MoveVoices(AudioBackend& from, AudioBackend& to) {
    for (auto& v : voices_) {
        from.Release(*v);
        if (!v->finished) to.Start(*v);
    }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("Pause", &AudioSource::Pause)
        .method("UnPause", &AudioSource::UnPause);
}

VORTELAK_COMPONENT(AudioSource);

} // namespace engine
