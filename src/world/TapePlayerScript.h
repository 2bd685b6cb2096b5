#pragma once
// The tape player and the pay phone: Play() shows the loaded look, plays the recording from its
// start and makes the teacher deaf for 30 s. A recording paused by the game's pause resumes with
// the game only while the teacher is still deaf.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/TapePlayerLink.h"

#include <memory>

namespace engine {
class AudioSource;
class Sprite;
class SpriteRenderer;
} // namespace engine

class MorvoScript;

class TapePlayerScript : public TapePlayerLink {
public:
    /// Seconds of deafness a recording gives the teacher.
    static constexpr float kDeafSeconds = 30.0f;

    /// The look with a tape inside; optional (the pay phone keeps its look).
    std::shared_ptr<engine::Sprite> closedSprite;
    /// The object's picture; optional.
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<MorvoScript> morvo;

    static void Reflect(engine::TypeBuilder<TapePlayerScript>& t);

    /// Takes the object's own audio source, whose clip is the recording.
    void Start() override;
    /// Holds the recording while the game is paused; after the pause it resumes only while the
    /// teacher is deaf, and stays held otherwise until the next Play().
    void Update() override;

    void Play() override;

    engine::AudioSource* AudioDevice() const { return audioDevice.get(); }

private:
    engine::Ref<engine::AudioSource> audioDevice;
    bool heldByPause = false;
};
