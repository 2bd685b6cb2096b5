/*
 * Times footsteps by distance: Update adds the ground covered to covered_, and when that reaches
 * the stride for the current speed, Step picks a floor, a clip and a volume. Standing, or being
 * off the ground or carried, clears moving_, so the next walk starts a fresh count. Start fills
 * only the references the scene left empty.
 */
#include "src/player/FootstepScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "src/player/CameraScript.h"
#include "src/player/FloorSurfaceMap.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <cmath>

using namespace engine;

VORTELAK_COMPONENT(FootstepScript);

void FootstepScript::Reflect(TypeBuilder<FootstepScript>& t) {
    VORTELAK_FIELDS(t, ps, cc, camera, surfaces, audioDevice, hallSteps, classroomSteps, cafeteriaSteps,
                    officeSteps, strideLength, minStride, standSpeed, walkVolume, runVolume, minVolume);
}

void FootstepScript::Start() {
    if (!ps) ps = GetComponent<PlayerScript>();
    if (!cc) cc = GetComponent<CharacterController>();
    if (!audioDevice) audioDevice = GetComponent<AudioSource>();
}

// The fallback also keeps the result above 0, which matters because StrideAt and VolumeAt divide
// by it.
float FootstepScript::WalkSpeed() const { return ps && ps->walkSpeed > 0 ? ps->walkSpeed : 10.0f; }

float FootstepScript::RunSpeed() const {
    const float walk = WalkSpeed();
    // Greater than the walking speed on both branches, so run - walk in VolumeAt cannot be zero.
    return ps && ps->runSpeed > walk ? ps->runSpeed : walk * 2;
}

// With walk speed 10 and strideLength 5, speed 10 gives 5 units (2 steps a second) and speed 40
// gives 10 units (4 a second). Speed 0.5 gives about 1.12, raised to a minStride of 1.5.
float FootstepScript::StrideAt(float speed) const {
    // Strides lengthen more slowly than the speed grows, so running steps come faster too.
    const float s = strideLength * std::sqrt(std::max(speed, 0.0f) / WalkSpeed());
    return std::max(s, minStride);
}

float FootstepScript::VolumeAt(float speed) const {
    const float walk = WalkSpeed(), run = RunSpeed();
    // At walk speed 10 and the default volumes, speed 5 gives 0.25, while speed 2 gives 0.1 and is
    // raised to 0.15.
    if (speed <= walk) return std::max(walkVolume * speed / walk, minVolume);
    // Between walk 10 and run 20, speed 15 gives k = 0.5 and a volume of 0.65; beyond the running
    // speed k stays at 1.
    const float k = std::min((speed - walk) / (run - walk), 1.0f);
    return walkVolume + (runVolume - walkVolume) * k;
}

bool FootstepScript::FeetOnTheGround() const {
    if (camera && camera->jumpHeight > 0) return false;
    if (!ps) return true;
    if (ps->gameOver || ps->jumpRope) return false;
    // Swept or hugged along, the player is carried, not walking.
    return ps->bootsActive || (!ps->sweeping && !ps->hugging);
}

void FootstepScript::Update() {
    const float dt = Time::delta();
    // With no time passing, moving_ and covered_ are left alone, so a pause does not restart the
    // stride.
    if (!cc || dt <= 0) return;
    const Vector3 v = cc->velocity();
    // Vertical speed is left out, as only ground covered counts towards a stride.
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    if (speed < standSpeed || !FeetOnTheGround()) {
        moving_ = false;
        return;
    }
    const float stride = StrideAt(speed);
    // Setting off, the first foot comes down after half a stride.
    if (!moving_) covered_ = stride * 0.5f;
    moving_ = true;
    covered_ += speed * dt;
    if (covered_ >= stride) {
        // Keeps the remainder so that spacing stays even. One update plays at most one step: 12
        // units covered at stride 5 give one step and leave 2.
        covered_ = std::fmod(covered_, stride);
        Step(speed);
    }
}

const std::vector<std::shared_ptr<AudioClip>>& FootstepScript::ClipsFor(Surface s) const {
    const std::vector<std::shared_ptr<AudioClip>>* pick = &hallSteps;
    switch (s) {
    case Surface::Classroom:
    case Surface::Closet:
        pick = &classroomSteps;
        break;
    case Surface::Cafeteria:
        pick = &cafeteriaSteps;
        break;
    case Surface::Office:
    case Surface::Faculty:
        pick = officeSteps.empty() ? &classroomSteps : &officeSteps;
        break;
    case Surface::Hall:
    case Surface::None:
        break;
    }
    // An empty set falls back to the hall's, which may be empty too, so Step tests the result
    // again.
    return pick->empty() ? hallSteps : *pick;
}

// An xorshift generator: a zero state would stay zero for good, so random_ has to start from a
// nonzero value.
uint32_t FootstepScript::NextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
}

void FootstepScript::Step(float speed) {
    if (surfaces) {
        const Surface under = surfaces->At(transform().position());
        if (under != Surface::None) surface_ = under;
    }
    ++steps_;
    const auto& clips = ClipsFor(surface_);
    if (clips.empty() || !audioDevice) return;
    // Never the same variation twice in a row: a repeated step sounds like a machine.
    size_t i = NextRandom() % clips.size();
    // The added 1 to size - 1 can never come full circle: with 3 clips and last index 2, the new
    // index is 0 or 1. The starting SIZE_MAX matches no clip.
    if (clips.size() > 1 && i == lastIndex_) i = (i + 1 + NextRandom() % (clips.size() - 1)) % clips.size();
    lastIndex_ = i;
    if (!clips[i]) return;
    // A factor from 0.92 to just under 1.08, so a step of volume 0.5 varies between 0.46 and 0.54.
    const float jitter = 0.92f + 0.16f * static_cast<float>(NextRandom() % 1000) / 1000.0f;
    lastVolume_ = std::clamp(VolumeAt(speed) * jitter, 0.0f, 1.0f);
    lastClip_ = clips[i].get();
    audioDevice->PlayOneShot(clips[i], lastVolume_);
}
