#pragma once
// The player's own footsteps, heard flat (not placed in the world). A step falls every stride of
// ground covered; the stride grows with the speed (short shuffles when creeping, long strides when
// running) and so does the loudness. No steps while standing, while the camera is up in a jump,
// while a character carries the player along, or after the catch. The clips follow the floor under
// the player (FloorSurfaceMap); a doorway or a wall edge keeps the floor stepped on last.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/common/Surfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class CharacterController;
} // namespace engine

class CameraScript;
class FloorSurfaceMap;
class PlayerScript;

class FootstepScript : public engine::Behaviour {
public:
    /// Read for its speeds, the forced motions and the catch; the object's own when empty.
    engine::Ref<PlayerScript> ps;
    /// The player's mover; the object's own when empty.
    engine::Ref<engine::CharacterController> cc;
    /// Its jump keeps the feet off the ground; optional.
    engine::Ref<CameraScript> camera;
    /// The floor under the player; without one every step sounds like the hall.
    engine::Ref<FloorSurfaceMap> surfaces;
    /// A flat (spatialBlend 0) source; the object's own when empty.
    engine::Ref<engine::AudioSource> audioDevice;
    /// A few variations per floor; offices and faculty rooms use the classroom's when theirs are
    /// empty, the closet the classroom's.
    std::vector<std::shared_ptr<engine::AudioClip>> hallSteps;
    std::vector<std::shared_ptr<engine::AudioClip>> classroomSteps;
    std::vector<std::shared_ptr<engine::AudioClip>> cafeteriaSteps;
    std::vector<std::shared_ptr<engine::AudioClip>> officeSteps;
    /// Units of ground per step at walking speed (10 units/s: two steps a second).
    float strideLength = 5;
    /// Shortest stride in units, for the slowest creep.
    float minStride = 1.5f;
    /// Below this speed (units per second) the player stands.
    float standSpeed = 0.5f;
    /// Volume scale (0 to 1) of a step at walking speed and at running speed.
    float walkVolume = 0.5f;
    float runVolume = 0.8f;
    /// Lowest volume scale, for the slowest creep.
    float minVolume = 0.15f;

    static void Reflect(engine::TypeBuilder<FootstepScript>& t);

    void Start() override;
    /// Covers this frame's ground and plays a step for each stride completed.
    void Update() override;

    /// Units of ground between two steps at `speed` units per second.
    float StrideAt(float speed) const;
    /// Volume scale (0 to 1) of a step at `speed` units per second.
    float VolumeAt(float speed) const;
    /// Steps played since the start.
    int steps() const { return steps_; }
    /// The floor of the last step (Hall before the first).
    Surface lastSurface() const { return surface_; }
    /// The clip and the volume scale of the last step; null before the first.
    const engine::AudioClip* lastClip() const { return lastClip_; }
    float lastVolume() const { return lastVolume_; }

private:
    bool FeetOnTheGround() const;
    float WalkSpeed() const;
    float RunSpeed() const;
    const std::vector<std::shared_ptr<engine::AudioClip>>& ClipsFor(Surface s) const;
    void Step(float speed);
    uint32_t NextRandom();

    float covered_ = 0;
    bool moving_ = false;
    int steps_ = 0;
    Surface surface_ = Surface::Hall;
    size_t lastIndex_ = SIZE_MAX;
    const engine::AudioClip* lastClip_ = nullptr;
    float lastVolume_ = 0;
    // Own draws, so that steps leave the game's shared random sequence untouched.
    uint32_t random_ = 0x9E3779B9u;
};
