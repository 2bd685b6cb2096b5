#pragma once
// A small play scene for the music behaviours: the controller (notebook count and style), the main
// camera, and tones whose loudness is exact, so that a threshold can be met to the last bit.
#include "Fixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "src/audio/MusicLoudness.h"
#include "src/game/GameControllerScript.h"

#include <memory>
#include <string>
#include <vector>

namespace musictest {

/// A constant tone of `level` lasting `seconds`: its loudness is `level` exactly (sums of a power of
/// two over 64 samples round nowhere).
inline std::shared_ptr<engine::AudioClip> Tone(float level, double seconds = 4.0) {
    return engine::AudioClip::Create("tone", std::vector<float>(static_cast<size_t>(44100 * seconds), level),
                                     1, 44100);
}

/// `loud` seconds at `level`, then silence up to `seconds`.
inline std::shared_ptr<engine::AudioClip> Burst(float level, double loud, double seconds = 4.0) {
    std::vector<float> s(static_cast<size_t>(44100 * seconds), 0.0f);
    for (size_t i = 0; i < static_cast<size_t>(44100 * loud) && i < s.size(); ++i) s[i] = level;
    return engine::AudioClip::Create("burst", std::move(s), 1, 44100);
}

/// Loudness the source puts out now, measured as the effects do.
inline float Loudness(const engine::AudioSource& s) {
    LoudnessBuffer b{};
    return MeasureLoudness(s, b);
}

struct MusicScene {
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    engine::Camera* camera = nullptr;

    explicit MusicScene(double frameTime = 1.0 / 30.0, bool withController = true) : f(Options(frameTime)) {
        engine::Time::timeScale = 1;
        engine::RenderSettings::Reset();
        engine::GameObject* cam = f.Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        if (withController) AddController();
    }
    ~MusicScene() {
        engine::Time::timeScale = 1;
        engine::RenderSettings::Reset();
    }

    /// The play scene's controller; its first frame sets the style to "normal".
    GameControllerScript* AddController() {
        gc = f.Create("GameController")->AddComponent<GameControllerScript>();
        return gc;
    }

    /// An object with an audio source that does not play by itself.
    engine::AudioSource* Speaker(const std::string& name, std::shared_ptr<engine::AudioClip> clip = nullptr) {
        engine::GameObject* go = f.Create(name);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        return s;
    }

private:
    static vtest::FixtureOptions Options(double frameTime) {
        vtest::FixtureOptions o;
        o.frameTime = frameTime;
        return o;
    }
};

} // namespace musictest
