#pragma once
// The principal walks the halls between wander spots and watches for rule breaks. Half a second of
// unbroken sight of a guilty player makes him angry: he names the rule, chases the player and, on
// contact, carries the player to his office, locks its door, announces the detention and lets the
// teacher hear it. He also goes after the bully when he sees him bothering the player, and the
// whistle brings him at high speed. Nothing of this happens while he stands in his office.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/game/PrincipalLink.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class CharacterController;
class Collider;
class NavMeshAgent;
class Transform;
} // namespace engine

class AILocationSelectorScript;
class AudioQueueScript;
class BullyScript;
class DoorLink;
class MorvoScript;
class PlayerScript;

class PrincipalScript : public PrincipalLink {
public:
    /// Detentions counted; the index of the lock and time tables stops at the last one.
    static constexpr int kMaxDetention = 4;
    /// Seconds of unbroken sight of a guilty player before he turns angry.
    static constexpr float kWatchSeconds = 0.5f;
    /// Agent speed while summoned by the whistle, and once he has reached the player.
    static constexpr float kSummonSpeed = 100.0f;
    static constexpr float kArrivedSpeed = 30.0f;
    /// Loudness of a detention for the teacher's hearing.
    static constexpr float kDetentionPriority = 8.0f;
    /// Seconds before he may wander again after a detention, and after targeting or wandering.
    static constexpr float kDetentionCoolDown = 5.0f;
    static constexpr float kCoolDown = 1.0f;

    bool seesRuleBreak = false;
    /// Seconds of unbroken sight of the rule break.
    float timeSeenRuleBreak = 0;
    /// Chasing the player to give detention.
    bool angry = false;
    /// Standing in the volume named "Office Trigger".
    bool inOffice = false;
    /// Already sent after the bully; cleared when the bully leaves his trigger volume.
    bool bullySeen = false;
    /// Seconds before he may pick a new wander target.
    float coolDown = 0;

    /// The announcement of the detention time, by detention index.
    std::array<std::shared_ptr<engine::AudioClip>, kMaxDetention + 1> audTimes;
    std::array<std::shared_ptr<engine::AudioClip>, 3> audScolds;
    std::shared_ptr<engine::AudioClip> audDetention;
    /// Said before the time.
    std::shared_ptr<engine::AudioClip> aud_Delay;
    std::shared_ptr<engine::AudioClip> audNoFaculty;
    std::shared_ptr<engine::AudioClip> audNoRunning;
    std::shared_ptr<engine::AudioClip> audNoDrinking;
    std::shared_ptr<engine::AudioClip> audNoEscaping;
    std::shared_ptr<engine::AudioClip> audNoBullying;
    /// Blown now and then while he wanders, on `quietAudioDevice`.
    std::shared_ptr<engine::AudioClip> aud_Whistle;
    engine::Ref<engine::AudioSource> quietAudioDevice;

    /// Found by the tag "Player" when the scene leaves it unset.
    engine::Ref<engine::Transform> player;
    engine::Ref<PlayerScript> playerScript;
    /// The player's controller, switched off for the carry to the office.
    engine::Ref<engine::CharacterController> cc;
    engine::Ref<engine::Transform> bully;
    engine::Ref<BullyScript> bullyScript;
    /// The teacher, who hears every detention.
    engine::Ref<MorvoScript> morvoScript;
    engine::Ref<AILocationSelectorScript> wanderer;
    /// The picker's marker.
    engine::Ref<engine::Transform> wanderTarget;
    engine::Ref<DoorLink> officeDoor;
    /// Where a detention puts him and the player (world units); the school's office markers.
    engine::Vector3 officePosition{10, 0, 170};
    engine::Vector3 officePlayerPosition{10, 4, 160};
    /// His own, taken before the first frame.
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<AudioQueueScript> audioQueue;

    PrincipalScript();
    ~PrincipalScript() override;

    static void Reflect(engine::TypeBuilder<PrincipalScript>& t);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Queues `clip` on his own voice queue after what he is already saying; null does nothing.
    void QueueLine(const std::shared_ptr<engine::AudioClip>& clip) override;
    /// The whistle: speed 100 and straight at the player, re-aimed every frame until he touches
    /// the player's object (then speed 30).
    void Summoned() override;

    /// The rule line for a player's guilt kind; null for a kind he has no line for.
    std::shared_ptr<engine::AudioClip> RuleLine(const std::string& guiltType) const;
    /// Detentions given so far, 0 to 4.
    int detentions() const { return detentions_; }
    /// True from the whistle until he touches the player.
    bool summoned() const { return summon_; }
    /// Seconds the office door is locked at detention index `i` (0 to 4; outside, the last).
    int LockTimeAt(int i) const;

private:
    void TargetPlayer();
    /// Clears what he was saying and names the rule the player broke.
    void CorrectPlayer();
    void Wander();
    void GoAfterBully();
    void GiveDetention();
    bool Sees(const engine::Vector3& target, bool ignoreTriggers, const char* tag, const char* name) const;
    void Say(const std::shared_ptr<engine::AudioClip>& clip);

    bool summon_ = false;
    int detentions_ = 0;
    /// Never rises with repeated detentions.
    static constexpr std::array<int, kMaxDetention + 1> kLockTime{1, 1, 1, 1, 1};
};
