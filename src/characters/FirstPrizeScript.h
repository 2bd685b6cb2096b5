#pragma once
// The hugging robot, "1st Prize". He drives the halls on the navigation mesh and, once his floor
// level ray sees the player, drives at him. He cannot steer while driving: when the next corner of
// his path lies 5 degrees or more off his facing he stops and turns on the spot, then drives on.
// A hard stop near a window smashes it (the teacher hears it); the scissors set him spinning for
// 15 s. The player he touches is pushed along by PlayerScript, loose bodies by HuggingScript.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/FirstPrizeLink.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class NavMeshAgent;
class Transform;
} // namespace engine

class AILocationSelectorScript;
class GameControllerScript;

class FirstPrizeScript : public FirstPrizeLink {
public:
    /// A path corner nearer than this to his facing (degrees) lets him drive; otherwise he turns.
    static constexpr float kDriveCone = 5.0f;
    /// Seconds of spinning the scissors give.
    static constexpr float kCrazySeconds = 15.0f;
    /// Degrees per second of the spin.
    static constexpr float kSpinRate = 180.0f;
    /// Windows nearer than this (units) break at a hard stop.
    static constexpr float kCrashDistance = 5.0f;
    /// A drop in speed (units/s) from one frame to the next larger than this is a hard stop.
    static constexpr float kCrashSlowdown = 15.0f;
    /// Priority of the crash for the teacher's hearing.
    static constexpr float kCrashPriority = 7.0f;
    /// At or below this speed (units/s) and this near his destination (units) he has arrived.
    static constexpr float kStandingSpeed = 1.0f;
    static constexpr float kArrivedDistance = 5.0f;
    /// Seconds between decisions after a wander pick, and while he sees the player.
    static constexpr float kWanderCoolDown = 1.0f;
    static constexpr float kChaseCoolDown = 0.5f;
    /// Seconds auto-braking stays off after the player's last contact.
    static constexpr float kAutoBrakeHold = 1.0f;
    /// A wander pick says a random line when a draw over 0..9 (rounded) comes out 0.
    static constexpr float kRandomLineDraw = 9.0f;

    /// Degrees per second of turning on the spot.
    float turnSpeed = 90.0f;
    /// Units per second while wandering and while chasing.
    float normSpeed = 12.0f;
    float runSpeed = 25.0f;
    /// Speed used while he faces his path: normSpeed or runSpeed.
    float currentSpeed = 12.0f;
    /// Signed degrees from his facing to his steering target, in (−180, 180].
    float angleDiff = 0;
    /// Seconds of spinning left.
    float crazyTime = 0;
    /// Seconds before the next decision.
    float coolDown = 0;
    /// Seconds before the agent brakes at its destination again.
    float autoBrakeCool = 0;
    bool playerSeen = false;
    /// Set by the first contact with the player after each wander pick.
    bool hugAnnounced = false;
    /// Found by the tag "Player" when the scene leaves it unset.
    engine::Ref<engine::Transform> player;
    engine::Ref<AILocationSelectorScript> wanderer;
    /// The picker's marker.
    engine::Ref<engine::Transform> wanderTarget;
    std::vector<std::shared_ptr<engine::AudioClip>> aud_Found =
        std::vector<std::shared_ptr<engine::AudioClip>>(2);
    std::vector<std::shared_ptr<engine::AudioClip>> aud_Lost =
        std::vector<std::shared_ptr<engine::AudioClip>>(2);
    std::vector<std::shared_ptr<engine::AudioClip>> aud_Hug =
        std::vector<std::shared_ptr<engine::AudioClip>>(2);
    std::vector<std::shared_ptr<engine::AudioClip>> aud_Random =
        std::vector<std::shared_ptr<engine::AudioClip>>(2);
    /// His voice.
    engine::Ref<engine::AudioSource> audioDevice;
    /// The motor hum, pitched by his speed.
    engine::Ref<engine::AudioSource> motorAudio;
    /// His own agent; taken before the first frame.
    engine::Ref<engine::NavMeshAgent> agent;

    FirstPrizeScript();
    ~FirstPrizeScript() override;

    static void Reflect(engine::TypeBuilder<FirstPrizeScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// The player touching him: his hug line once per wander pick, and no braking on the player.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    /// The player leaving: braking comes back kAutoBrakeHold seconds later.
    void OnTriggerExit(engine::Collider& other) override;

    /// Sets crazyTime to 15: he spins on the spot for 15 s of game time.
    void GoCrazy() override;

private:
    /// His agent's speed in the previous frame (units/s).
    float prevSpeed = 0;
    engine::Ref<GameControllerScript> gc_;

    void Wander();
    void TargetPlayer();
    /// The signed angle to the agent's steering target, as angleDiff holds it.
    float SteeringAngle() const;
    void Drive(float dt);
    void Crash(float speedNow);
    /// Plays `clips[k]` (k 0 or 1, drawn) once on his voice.
    void Say(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
    bool Talking() const;
    float AgentSpeed() const;
    GameControllerScript* Controller();
};
