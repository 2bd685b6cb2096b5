#pragma once
// Runs the voices of every audio source on one backend: null (a clock, for tests and headless runs)
// or OpenAL Soft.
#include "engine/audio/AudioBackend.h"
#include "engine/core/EngineSystem.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;
class Engine;

class AudioSystem : public EngineSystem {
public:
    /// Rate of the output samples that AudioSource::GetOutputData reports, in Hz.
    static constexpr int kOutputRate = 44100;

    AudioSystem();
    ~AudioSystem() override;
    int order() const override { return 200; }
    void FrameStart() override;
    void AfterLateUpdate() override;

    /// The running engine's audio system, or null.
    static AudioSystem* Get();
    AudioBackend& backend() { return *backend_; }
    /// Swaps the backend; playing voices move over and keep their places.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    /// True when sound goes to a device (OpenAL), false for the null backend.
    bool usingDevice() const;

    /// A source with voices joins the per-frame work; it leaves when its voices are done.
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);
    /// Sources with voices, for tests and the benchmark.
    size_t activeSources() const { return sources_.size(); }

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
};

/// Switches `engine`'s sound to the default OpenAL device; when there is none, logs a line and keeps
/// the null backend (the game runs silent). True when a device is in use.
bool UseAudioDevice(Engine& engine);

} // namespace engine
