/*
 * Keeps the list of sources that currently have voices and drives them twice a frame on one
 * backend. FrameStart moves the voices' clocks on by the unscaled frame time, and AfterLateUpdate
 * pushes the mix for the listener's pose, then drops the sources that have fallen silent. The
 * system starts on the null backend, and UseAudioDevice may later swap in OpenAL through
 * SetBackend, which carries the playing voices across.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstring>

namespace engine {

AudioSystem::AudioSystem() : backend_(MakeNullAudioBackend()) {}

AudioSystem::~AudioSystem() {
    // Works on a copy with the list already empty, so a source that unregisters itself while
    // detaching cannot disturb this loop.
    const auto sources = sources_;
    sources_.clear();
    for (AudioSource* s : sources) s->DetachFromSystem();
}

AudioSystem* AudioSystem::Get() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<AudioSystem>() : nullptr;
}

// A game-clock backend passes on the name of the device it wraps, so it counts as a device here
// too.
bool AudioSystem::usingDevice() const { return std::strcmp(backend_->name(), "null") != 0; }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // Voices move while both backends still exist; the assignment below destroys the old one.
    for (AudioSource* s : sources_) s->MoveVoices(*backend_, *backend);
    backend_ = std::move(backend);
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::FrameStart() {
    const float dt = Time::unscaledDelta();
    for (AudioSource* s : sources_) s->AdvanceVoices(*backend_, dt);
}

void AudioSystem::AfterLateUpdate() {
    const ListenerPose listener = AudioListener::CurrentPose();
    for (AudioSource* s : sources_) s->PushMix(*backend_, listener);
    // Sources whose sound has ended leave the list (they join again on their next Play).
    std::vector<AudioSource*> idle;
    // Idle sources are gathered first because Unregister erases from sources_, which would
    // invalidate this iteration.
    for (AudioSource* s : sources_)
        if (!s->hasVoices()) idle.push_back(s);
    for (AudioSource* s : idle) {
        Unregister(s);
        s->DetachFromSystem();
    }
}

bool UseAudioDevice(Engine& engine) {
    AudioSystem* sys = engine.GetSystem<AudioSystem>();
    if (!sys) {
        engine.AddSystem(std::make_unique<AudioSystem>());
        sys = engine.GetSystem<AudioSystem>();
    }
    if (sys->usingDevice()) return true;
    std::string error;
    auto al = MakeOpenALBackend(error);
    if (!al) {
        Log::Warning("Sound is off: " + error +
                     ". The game runs silent; check the sound device or set ALSOFT_DRIVERS.");
        return false;
    }
    // A repeatable run hears the device but keeps the game's clock for what plays and what ended.
    if (engine.repeatable()) al = MakeGameClockBackend(std::move(al));
    sys->SetBackend(std::move(al));
    Log::Info(engine.repeatable() ? "Sound plays through OpenAL, timed by the game's clock."
                                  : "Sound plays through OpenAL.");
    return true;
}

VORTELAK_SYSTEM(AudioSystem);

} // namespace engine
