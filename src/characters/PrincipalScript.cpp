/*
 * Runs the principal through a few flags shared by the frame, physics and trigger calls.
 * FixedUpdate looks for a guilty player and sets `seesRuleBreak`; Update times that flag and turns
 * it into `angry`. From then on each physics step steers at the player until OnTriggerStay reports
 * contact outside the office and GiveDetention resets him. Otherwise he wanders when nearly still
 * with `coolDown` run out, or heads for a guilty bully in sight. Spoken lines pass through Say
 * into one queue, while the whistle has its own source.
 */
#include "src/characters/PrincipalScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/audio/AudioQueueScript.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/BullyScript.h"
#include "src/characters/CharacterSight.h"
#include "src/characters/MorvoScript.h"
#include "src/common/Guilt.h"
#include "src/common/Tags.h"
#include "src/player/DoorLink.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <cmath>

using namespace engine;

PrincipalScript::PrincipalScript() = default;
PrincipalScript::~PrincipalScript() = default;

void PrincipalScript::Reflect(TypeBuilder<PrincipalScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, officeDoor, wanderer, wanderTarget);
    VORTELAK_FIELDS(t, seesRuleBreak, timeSeenRuleBreak, angry, inOffice, bullySeen, coolDown, audTimes,
                    audScolds, audDetention, aud_Delay, audNoFaculty, audNoRunning, audNoDrinking,
                    audNoEscaping, audNoBullying, aud_Whistle, quietAudioDevice, player, playerScript, cc,
                    bully, bullyScript, morvoScript, officePosition, officePlayerPosition, agent, audioQueue);
    VORTELAK_METHODS(t, Summoned);
}

// Clamped at both ends: -1 reads entry 0 and 7 reads entry 4.
int PrincipalScript::LockTimeAt(int i) const { return kLockTime[std::clamp(i, 0, kMaxDetention)]; }

void PrincipalScript::Start() {
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    if (auto* own = GetComponent<AudioQueueScript>()) audioQueue = own;
    if (!player)
        if (GameObject* p = GameObject::FindWithTag(Tags::Player)) player = &p->transform();
    // The player must be resolved first, since the script and the controller are both taken from
    // the player's object.
    if (player && !playerScript) playerScript = player->gameObject().GetComponent<PlayerScript>();
    if (player && !cc) cc = player->gameObject().GetComponent<CharacterController>();
    if (bully && !bullyScript) bullyScript = bully->gameObject().GetComponent<BullyScript>();
}

void PrincipalScript::Update() {
    const float dt = Time::delta();
    // The flag comes from the physics step, the time is added here. If a frame finds the flag
    // down, the count starts over: 0.4 s of sight, one frame without, and the full 0.5 s is needed
    // again.
    if (seesRuleBreak) {
        timeSeenRuleBreak += dt;
        if (!angry && timeSeenRuleBreak >= kWatchSeconds) {
            seesRuleBreak = false;
            angry = true;
            timeSeenRuleBreak = 0;
            TargetPlayer();
            CorrectPlayer();
        }
    } else {
        timeSeenRuleBreak = 0;
    }
    // Re-aiming also sets `coolDown` back to 1 s every frame, which keeps Wander from replacing
    // the destination while he is summoned.
    if (summon_) TargetPlayer();
    if (coolDown > 0) coolDown -= dt;
}

// Compares the object SightHit returns by tag, or by name when `tag` is null, so one of the two
// must be given. No hit counts as not seen.
bool PrincipalScript::Sees(const Vector3& target, bool ignoreTriggers, const char* tag,
                           const char* name) const {
    const Vector3 at = transform().position();
    const GameObject* go = SightHit(
        at, target - at, ignoreTriggers ? QueryTriggerInteraction::Ignore : QueryTriggerInteraction::Collide);
    if (!go) return false;
    return tag ? go->CompareTag(tag) : go->name == name;
}

void PrincipalScript::FixedUpdate() {
    // Anger skips everything below, so he neither wanders nor turns to the bully before the
    // detention is given.
    if (angry) {
        TargetPlayer();
        return;
    }
    const bool playerInSight = player && Sees(player->position(), true, Tags::Player, nullptr);
    const float playerGuilt = playerScript ? playerScript->guilt : 0.0f;
    if (playerGuilt > 0 && playerInSight && !inOffice) {
        seesRuleBreak = true;
    } else {
        seesRuleBreak = false;
        const float speed = agent ? glm::length(agent->velocity()) : 0.0f;
        if (speed <= 1 && coolDown <= 0) Wander();
    }

    const bool bullyInSight = bully && Sees(bully->position(), false, nullptr, ObjectNames::Bully);
    if (bullyScript && bullyScript->guilt > 0 && bullyInSight && !inOffice) GoAfterBully();
}

void PrincipalScript::TargetPlayer() {
    if (agent && player) agent->SetDestination(player->position());
    coolDown = kCoolDown;
}

std::shared_ptr<AudioClip> PrincipalScript::RuleLine(const std::string& guiltType) const {
    if (guiltType == Guilt::Faculty) return audNoFaculty;
    if (guiltType == Guilt::Running) return audNoRunning;
    if (guiltType == Guilt::Drink) return audNoDrinking;
    if (guiltType == Guilt::Escape) return audNoEscaping;
    // Say ignores null, so a kind without a line still leads to the chase, only silently.
    return nullptr;
}

void PrincipalScript::CorrectPlayer() {
    // Emptied first, so the rule is named at once instead of after older lines.
    if (audioQueue) audioQueue->ClearAudioQueue();
    if (playerScript) Say(RuleLine(playerScript->guiltType));
}

void PrincipalScript::Wander() {
    if (playerScript) playerScript->principalBugFixer = 1;
    if (wanderer && wanderTarget) {
        wanderer->GetNewTarget();
        if (agent) agent->SetDestination(wanderTarget->position());
    }
    // Lifts the stop set by GiveDetention; the cooldown set there delays this call, so he stands
    // in the office for a while first.
    if (agent && agent->isStopped()) agent->SetIsStopped(false);
    coolDown = kCoolDown;
    // A one-in-ten chance of a whistle on each new target.
    if (Random::Range(0.0f, 10.0f) <= 1.0f && quietAudioDevice && aud_Whistle)
        quietAudioDevice->PlayOneShot(aud_Whistle);
}

void PrincipalScript::GoAfterBully() {
    // FixedUpdate calls this at every step with the guilty bully in sight. The flag limits it to
    // one line and one destination until the bully leaves his trigger volume.
    if (bullySeen) return;
    if (agent && bully) agent->SetDestination(bully->position());
    Say(audNoBullying);
    bullySeen = true;
}

// Being called throughout a contact, this also catches a player who was already touching him when
// he turned angry. The office test comes first, so `inOffice` is up to date for the detention test
// if this collider is the office volume.
void PrincipalScript::OnTriggerStay(Collider& other) {
    const GameObject& go = other.gameObject();
    if (go.name == ObjectNames::OfficeTrigger) inOffice = true;
    if (summon_ && go.name == ObjectNames::Player) {
        summon_ = false;
        if (agent) agent->speed = kArrivedSpeed;
    }
    if (angry && go.CompareTag(Tags::Player) && !inOffice) GiveDetention();
}

void PrincipalScript::OnTriggerExit(Collider& other) {
    const std::string& name = other.gameObject().name;
    if (name == ObjectNames::OfficeTrigger) inOffice = false;
    if (name == ObjectNames::Bully) bullySeen = false;
}

void PrincipalScript::GiveDetention() {
    // Set here without waiting for the office volume's own trigger call, so sight of the still
    // guilty player cannot start a new count right after the move.
    inOffice = true;
    if (playerScript) playerScript->principalBugFixer = 0;
    // Off the mesh (a broken bake) he is still put there, so the player faces him in the office.
    if (!agent || !agent->Warp(officePosition)) transform().SetPosition(officePosition);
    if (agent) agent->SetIsStopped(true);
    if (player) {
        // The controller is out of the world while the player is carried, so nothing blocks the move.
        if (cc) cc->SetEnabled(false);
        player->SetPosition(officePlayerPosition);
        const Vector3 me = transform().position();
        // The target takes the player's own height, so the player turns level and does not tilt
        // towards his feet. His position is read after the move to the office.
        player->LookAt(Vector3(me.x, officePlayerPosition.y, me.z));
        if (cc) cc->SetEnabled(true);
    }
    // The count is raised only at the end, so the first detention uses entry 0; the fifth and all
    // later ones use entry 4.
    const int d = std::clamp(detentions_, 0, kMaxDetention);
    Say(aud_Delay);
    Say(audTimes[d]);
    Say(audDetention);
    Say(audScolds[Random::RoundedIndex(0, 2)]);
    if (officeDoor) officeDoor->LockDoor(static_cast<float>(kLockTime[d]));
    if (morvoScript && morvoScript->isActiveAndEnabled())
        morvoScript->Hear(transform().position(), kDetentionPriority);
    coolDown = kDetentionCoolDown;
    angry = false;
    detentions_ = std::min(detentions_ + 1, kMaxDetention);
}

void PrincipalScript::Say(const std::shared_ptr<AudioClip>& clip) {
    if (clip && audioQueue) audioQueue->QueueAudio(clip);
}

void PrincipalScript::QueueLine(const std::shared_ptr<AudioClip>& clip) { Say(clip); }

// The raised speed lasts until OnTriggerStay meets the player's object; `summon_` makes Update
// repeat the aim until then.
void PrincipalScript::Summoned() {
    if (agent) agent->speed = kSummonSpeed;
    TargetPlayer();
    summon_ = true;
}

VORTELAK_COMPONENT(PrincipalScript);
