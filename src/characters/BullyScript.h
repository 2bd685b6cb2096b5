#pragma once
// The bully. After a wait of one to two minutes he shows up on a hallway spot at least 20 units
// from the player and stands there, blocking the hall. Seeing the player within 30 units he taunts
// once and counts as bullying for 10 s, which draws the principal. A player who walks into him
// loses a random item of the first three slots (he thanks and vanishes) or, with nothing there, is
// refused. He also vanishes when the principal reaches him while he bullies, and after three
// minutes with the player 120 units or more away. He is placed, not walked: no navigation agent.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <array>
#include <memory>
#include <optional>

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Transform;
} // namespace engine

class AILocationSelectorScript;
class GameControllerScript;

class BullyScript : public engine::Behaviour {
public:
    /// Seconds of waiting before each showing up: drawn from [kWaitMin, kWaitMax].
    static constexpr float kWaitMin = 60.0f;
    static constexpr float kWaitMax = 120.0f;
    /// Seconds of standing after which a far player (kFarDistance units or more) makes him go.
    static constexpr float kStandSeconds = 180.0f;
    static constexpr float kFarDistance = 120.0f;
    /// He shows up no nearer than this to the player, units.
    static constexpr float kShowUpDistance = 20.0f;
    /// Height above the hallway marker he stands at, and how far down he goes when he vanishes.
    static constexpr float kStandHeight = 5.0f;
    static constexpr float kVanishDrop = 20.0f;
    /// Height of his sight ray's origin above his position, and the reach of his taunt, units.
    static constexpr float kEyeHeight = 4.0f;
    static constexpr float kTauntDistance = 30.0f;
    /// Seconds of bullying that each sight of the player renews.
    static constexpr float kGuiltSeconds = 10.0f;
    /// Hallway spots drawn at most for one showing up; when none lies far enough from the player
    /// he stays out of the halls and waits a fresh kWaitMin..kWaitMax.
    static constexpr int kMaxShowUpDraws = 64;
    /// Inventory slots he takes from (the first three).
    static constexpr int kSlotsTaken = 3;

    /// Found by the tag "Player" when the scene leaves it unset.
    engine::Ref<engine::Transform> player;
    /// The inventory owner.
    engine::Ref<GameControllerScript> gc;
    engine::Ref<AILocationSelectorScript> wanderer;
    /// The picker's marker.
    engine::Ref<engine::Transform> wanderTarget;
    /// Seconds until he shows up.
    float waitTime = 0;
    /// Seconds since he showed up.
    float activeTime = 0;
    /// Seconds left during which he counts as bullying; the principal reads it.
    float guilt = 0;
    /// Standing in the halls.
    bool active = false;
    /// His taunt has been said since he showed up.
    bool spoken = false;
    std::array<std::shared_ptr<engine::AudioClip>, 2> aud_Taunts;
    std::array<std::shared_ptr<engine::AudioClip>, 2> aud_Thanks;
    std::shared_ptr<engine::AudioClip> aud_Denied;
    /// His own, taken before the first frame.
    engine::Ref<engine::AudioSource> audioDevice;

    BullyScript();
    ~BullyScript() override;

    static void Reflect(engine::TypeBuilder<BullyScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;

    /// Draws hallway spots (at most kMaxShowUpDraws) until one lies kShowUpDistance or more from
    /// the player and stands there; false, and a fresh wait, when none was found.
    bool ShowUp();
    /// Goes kVanishDrop units down out of the halls and waits kWaitMin..kWaitMax seconds again.
    void Vanish();

private:
    /// The next hallway spot far enough from the player, or nothing after kMaxShowUpDraws draws.
    std::optional<engine::Vector3> FindSpot();
    /// What a player walking into him gives up: a random filled slot of the first three.
    void TakeItem();
    void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip);

    /// Physics steps run; the player's two colliders enter in the same step and count once.
    long steps_ = 0;
    long lastTouchStep_ = -1;
};
