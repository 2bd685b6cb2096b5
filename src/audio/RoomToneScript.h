#pragma once
// The sound of the place the player is in: one looping flat source per kind of place (the hall's
// lamp hum, the cafeteria's fridge, a classroom's clock), crossfaded by the floor under the
// listener. Each source's volume in the scene is its full level; the tone starts silent and fades
// in. Doorways and wall edges keep the place heard last.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/common/Surfaces.h"

#include <vector>

namespace engine {
class AudioSource;
class Transform;
} // namespace engine

class FloorSurfaceMap;

class RoomToneScript : public engine::Behaviour {
public:
    /// Whose place is heard (the player).
    engine::Ref<engine::Transform> listener;
    /// The floor under the listener; without one the hall's tone plays everywhere.
    engine::Ref<FloorSurfaceMap> surfaces;
    /// Looping sources. Office and faculty rooms fall back to the classroom's, the closet to the
    /// hall's; an empty hall tone leaves the halls quiet.
    engine::Ref<engine::AudioSource> hallTone;
    engine::Ref<engine::AudioSource> classroomTone;
    engine::Ref<engine::AudioSource> cafeteriaTone;
    engine::Ref<engine::AudioSource> officeTone;
    engine::Ref<engine::AudioSource> facultyTone;
    engine::Ref<engine::AudioSource> closetTone;
    /// Seconds of a full fade from silence to a tone's level (real time, so a pause does not hold
    /// a fade half way).
    float fadeSeconds = 1.5f;

    static void Reflect(engine::TypeBuilder<RoomToneScript>& t);

    /// Takes each source's level, silences it and starts its loop.
    void Start() override;
    /// Finds the place and moves every tone a step toward its target.
    void Update() override;

    /// The place heard now.
    Surface place() const { return place_; }
    /// The source of `s` after the fall-backs; null when there is none.
    engine::AudioSource* ToneFor(Surface s) const;
    /// The full level a source had in the scene; 0 for one this script does not play.
    float FullLevel(const engine::AudioSource* s) const;

private:
    struct Tone {
        engine::Ref<engine::AudioSource> source;
        float full;
    };
    std::vector<Tone> tones_;
    Surface place_ = Surface::Hall;
};
