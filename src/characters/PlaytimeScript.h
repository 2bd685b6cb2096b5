#pragma once
// Playtime: a girl who wanders the halls and, on seeing the player within 80 units, runs up to play.
// Touching her starts the jump rope (the player freezes and shows its screen, JumpRopeScript runs
// the game); she steps back 10 units and waits, and after the game will not play again for 15 s.
// Cutting the rope with the scissors leaves her disappointed until that cooldown has run out.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/player/PlaytimeLink.h"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class NavMeshAgent;
class Transform;
} // namespace engine

class AILocationSelectorScript;
class PlayerScript;

class PlaytimeScript : public PlaytimeLink {
public:
    /// Agent speeds, units per second.
    static constexpr float kWanderSpeed = 15.0f;
    static constexpr float kChaseSpeed = 20.0f;
    /// She plays with a player no farther than this (units).
    static constexpr float kPlayDistance = 80.0f;
    /// Seconds after a game before she plays again; held there while a game runs.
    static constexpr float kPlayCooldown = 15.0f;
    /// How far she steps back (units) when a game starts.
    static constexpr float kStepBack = 10.0f;
    /// Her animator's bool for the disappointed look.
    static constexpr const char* kDisappointed = "disappointed";

    /// The player was in sight at the last physics step.
    bool playerSeen = false;
    /// Her greeting has been played since the last wander.
    bool playerSpotted = false;
    /// The step back for the current game has been made.
    bool jumpRopeStarted = false;
    /// The idle line (0 or 1) drawn at the last wander.
    int audVal = 0;
    /// Seconds before she decides again where to go.
    float coolDown = 0;
    /// Seconds before she may start a game again; a game starts only at 0 or less.
    float playCool = 0;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerScript> ps;
    engine::Ref<AILocationSelectorScript> wanderer;
    /// The picker's marker.
    engine::Ref<engine::Transform> wanderTarget;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::AudioSource> audioDevice;
    /// Counting lines, index = jumps made before the current one.
    std::vector<std::shared_ptr<engine::AudioClip>> aud_Numbers =
        std::vector<std::shared_ptr<engine::AudioClip>>(10);
    /// Idle lines, one drawn at each wander.
    std::vector<std::shared_ptr<engine::AudioClip>> aud_Random =
        std::vector<std::shared_ptr<engine::AudioClip>>(2);
    std::shared_ptr<engine::AudioClip> aud_LetsPlay;
    std::shared_ptr<engine::AudioClip> aud_ReadyGo;
    std::shared_ptr<engine::AudioClip> aud_Oops;
    std::shared_ptr<engine::AudioClip> aud_Congrats;
    std::shared_ptr<engine::AudioClip> aud_Sad;

    PlaytimeScript();
    ~PlaytimeScript() override;

    static void Reflect(engine::TypeBuilder<PlaytimeScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    /// Seconds left of her play cooldown.
    float PlayCool() const override { return playCool; }
    /// The rope was cut: the disappointed look, her source stopped and her sad line.
    void Disappoint() override;

private:
    void Wander();
    void TargetPlayer();
    bool PlayerInSight() const;
    /// Moves her `kStepBack` units behind her along the floor, stopping short of a wall.
    void StepBack();
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);
};
