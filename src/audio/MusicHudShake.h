#pragma once
// Shakes a set of HUD elements to a rhythm track: the track starts looping once the player holds
// three notebooks, and on every loud moment of it the elements jolt and grow a little; between
// beats they glide back. Runs on real time, so the HUD settles also while the game is paused. With the
// comfort switch off the elements stay at rest while the track plays.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/audio/MusicLoudness.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class RectTransform;
} // namespace engine

class GameControllerScript;

class MusicHudShake : public engine::Behaviour {
public:
    /// The rhythm track, put on the own audio source when set.
    std::shared_ptr<engine::AudioClip> ritimMuzigi;
    /// The HUD elements that shake.
    std::vector<engine::Ref<engine::RectTransform>> sallanacakHudler;
    /// Loudness (mean absolute sample, 0 to 1) above which a frame is a beat.
    float rhythmThreshold = 0.15f;
    /// Largest offset of a jolt per axis, HUD units.
    float shakeIntensity = 8;
    /// Scale factor during a beat.
    float maxScaleMultiplier = 1.1f;

    static void Reflect(engine::TypeBuilder<MusicHudShake>& t);

    void Awake() override;
    void Update() override;

    /// The rhythm track has been started (from the third notebook; never reset).
    bool HasTriggered() const { return hasTriggered; }
    /// The own audio source that plays the track (null when the object has none).
    engine::AudioSource* MusicSource() const { return musicSource.get(); }
    /// Resting anchored position (z = 0) of element `i`, as recorded when the behaviour woke.
    engine::Vector3 OriginalPosition(size_t i) const { return originalPositions.at(i); }
    /// Resting scale of element `i`.
    engine::Vector3 OriginalScale(size_t i) const { return originalScales.at(i); }

private:
    engine::Ref<engine::AudioSource> musicSource;
    bool hasTriggered = false;
    engine::Ref<GameControllerScript> gameController;
    LoudnessBuffer sampleData{};
    std::vector<engine::Vector3> originalPositions;
    std::vector<engine::Vector3> originalScales;
    // The shake's own numbers: how loud a beat is must not move the game's seeded stream (a seeded
    // run would change with the music's level or the comfort switch).
    engine::RandomStream shakeRandom{20261225};
};
