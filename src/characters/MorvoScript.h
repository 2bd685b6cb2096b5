#pragma once
// The hunting teacher. It walks on the navigation mesh after the player, renewing its destination
// every `morvoWait` seconds (shorter as its anger grows), at once whenever it sees the player, and
// every frame while summoned. Between those re-aims it turns aside to sounds at least as loud as
// the one it follows. A point light on it pulses; in the glitch style it wears the Null figure or,
// once the Null is beaten, its balloon form, and breaks the windows it passes.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/TeacherLink.h"

#include <memory>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class Light;
class NavMeshAgent;
class Sprite;
class SpriteRenderer;
class Transform;
} // namespace engine

class AILocationSelectorScript;
class GameControllerScript;

class MorvoScript : public TeacherLink {
public:
    /// Step interval when `morvoWait` is 0 or less, and before the first anger.
    static constexpr float kDefaultWait = 0.2f;
    /// Agent speed used when `speed` is 0 or less.
    static constexpr float kFallbackSpeed = 15.0f;
    /// The light: a point light of this range and mean intensity, swinging by kPulseAmplitude.
    static constexpr float kLightRange = 16.0f;
    static constexpr float kLightIntensity = 3.5f;
    static constexpr float kPulseAmplitude = 0.7f;
    /// Radians per second of the pulse: a period of about 1.047 s.
    static constexpr float kPulseRate = 6.0f;
    /// Height of the sight ray's origin above the teacher's position.
    static constexpr float kEyeHeight = 2.0f;
    /// In the glitch style, windows nearer than this (units) break as the teacher passes.
    static constexpr float kWindowBreakDistance = 5.0f;

    /// Read for its style.
    engine::Ref<GameControllerScript> gc;
    /// The balloon form, shown in the glitch style once the Null has been defeated.
    std::shared_ptr<engine::Sprite> morvoloonSprite;
    /// The Null figure, shown in the glitch style while the Null is undefeated.
    engine::Ref<engine::GameObject> Nsprite;
    /// Seconds to the first step.
    float baseTime = kDefaultWait;
    float speed = kFallbackSpeed;
    /// Seconds left to the next step.
    float timeToMove = kDefaultWait;
    /// Never below 0.5 once the anger rule has run.
    float morvoAnger = 0;
    /// Seconds between steps, set by the anger rule.
    float morvoWait = kDefaultWait;
    float morvoSpeedScale = 0.9f;
    /// Priority of the sound followed now; 0 when following the player.
    float currentPriority = 0;
    bool antiHearing = false;
    float antiHearingTime = 0;
    /// While set, the teacher re-aims at the player every frame.
    bool summon = false;
    /// Found by the tag "Player" when the scene leaves it unset.
    engine::Ref<engine::Transform> player;
    /// The picker's marker.
    engine::Ref<engine::Transform> wanderTarget;
    engine::Ref<AILocationSelectorScript> wanderer;
    engine::Ref<engine::AudioSource> morvoAudio;
    engine::Ref<engine::SpriteRenderer> morvoRenderer;
    /// Looped from the start outside the glitch style.
    std::shared_ptr<engine::AudioClip> screamSound;
    /// Switched off for the balloon form.
    engine::Ref<engine::Animator> morvoAnimator;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Light> morvoLight;
    /// Phase of the light pulse, radians.
    float pulseTimer = 0;

    MorvoScript();
    ~MorvoScript() override;

    static void Reflect(engine::TypeBuilder<MorvoScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    /// Anger grows by `value` (negative calms) with a floor of 0.5; the wait between steps becomes
    /// 3 − 3·anger / (anger + 2 / morvoSpeedScale) seconds.
    void GetAngry(float value) override;
    /// Walks to `soundLocation` (world units) when hearing is on and `priority` is at least the
    /// priority followed now.
    void Hear(const engine::Vector3& soundLocation, float priority) override;
    /// Aims at the player's current position and forgets the sound followed.
    void TargetPlayer();
    /// Picks a fresh wander target, then ignores every sound for `t` seconds.
    void ActivateAntiHearing(float t);
    /// Restarts the pursuit at once: the agent moves again and the next frame takes a step.
    void ActivateNull();

private:
    /// Renews the destination to the player and restarts the step timer.
    void Step();
    void Wander();
    float AgentSpeed() const { return speed > 0 ? speed : kFallbackSpeed; }
    bool GlitchStyle() const;
    /// Breaks every whole window nearer than kWindowBreakDistance.
    void BreakNearWindows();
};
