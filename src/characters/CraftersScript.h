#pragma once
// Crafters, the shy one. Mostly unseen: his sprite shows only when he stands at his spot far from
// the player, or for a moment after fleeing. The school's zones send him about (CraftersTriggerScript).
// Once every notebook is in, the player looking at him while he shows makes him angry within a
// second; he then rushes the player ever faster and, on contact, throws him in front of the teacher
// and is gone for the rest of the scene.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class CharacterController;
class GameObject;
class NavMeshAgent;
class Renderer;
class Sprite;
class SpriteRenderer;
class Transform;
} // namespace engine

class GameControllerScript;

class CraftersScript : public engine::Behaviour {
public:
    /// Notebooks the player must hold before looking at him angers him.
    static constexpr int kWakingNotebooks = 16;
    /// Seconds of being looked at (less the seconds since) that make him angry.
    static constexpr float kAngerToAttack = 1.0f;
    /// He shows when within this distance (units) of his destination...
    static constexpr float kShowNearSpot = 20.0f;
    /// ...and at least this far (units) from the player.
    static constexpr float kShowFarFromPlayer = 60.0f;
    /// Seconds he shows after being sent away.
    static constexpr float kFleeShowSeconds = 3.0f;
    /// Units/s added to his agent's speed per second of anger; no upper limit.
    static constexpr float kRushAcceleration = 60.0f;
    /// Height of the sight ray's origin above his position.
    static constexpr float kEyeHeight = 2.0f;

    /// Attacking; never cleared.
    bool angry = false;
    /// The player is looking at him (ray, camera view, sprite shown).
    bool gettingAngry = false;
    /// Seconds of being looked at, less the seconds since.
    float anger = 0;
    /// His visible sprite; hidden before the first frame.
    engine::Ref<engine::GameObject> sprite;
    /// Where the angry look goes.
    engine::Ref<engine::SpriteRenderer> spriteImage;
    std::shared_ptr<engine::Sprite> angrySprite;
    /// Its being in a camera's view means the player looks his way.
    engine::Ref<engine::Renderer> craftersRenderer;
    engine::Ref<engine::Transform> player;
    /// The player's controller, off while he is thrown.
    engine::Ref<engine::CharacterController> cc;
    /// The teacher, warped in front of the thrown player.
    engine::Ref<engine::Transform> morvo;
    engine::Ref<engine::NavMeshAgent> morvoAgent;
    /// Read for the notebook count and asked to remove him.
    engine::Ref<GameControllerScript> gc;
    /// His own; taken before the first frame.
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::AudioSource> audioDevice;
    /// Said when he turns angry; repeated back to back while angry.
    std::shared_ptr<engine::AudioClip> aud_Intro;
    std::shared_ptr<engine::AudioClip> aud_Loop;
    /// Where the thrown player lands and where the teacher then stands (x and z; each keeps its
    /// own height). The markers, when set, give these before the first frame.
    engine::Vector3 playerThrowSpot{5, 0, 80};
    engine::Vector3 morvoThrowSpot{5, 0, 125};
    engine::Ref<engine::Transform> playerThrowMarker;
    engine::Ref<engine::Transform> morvoThrowMarker;

    CraftersScript();
    ~CraftersScript() override;

    static void Reflect(engine::TypeBuilder<CraftersScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// An angry Crafters touching the player throws him in front of the teacher and leaves.
    void OnTriggerEnter(engine::Collider& other) override;

    /// Sends him to `location` (world units); with `flee` he shows for 3 s on the way. Ignored while
    /// he is angry or his agent is not active and enabled.
    void GiveLocation(const engine::Vector3& location, bool flee);
    /// Seconds for which his sprite shows whatever the distance rule says.
    float forceShowTime() const { return forceShowTime_; }

private:
    void ThrowPlayer();

    float forceShowTime_ = 0;
};
