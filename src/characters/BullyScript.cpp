/*
 * Runs the bully as a cycle of waiting and standing. Update counts waitTime down and calls ShowUp,
 * which takes its place from FindSpot; Vanish ends a stay and draws the next wait. FixedUpdate
 * looks for the player and sets guilt, which Update runs down and OnTriggerStay reads. The active
 * flag parts the two halves of the cycle: taunts and item taking need it set, showing up needs it
 * clear.
 */
#include "src/characters/BullyScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/CharacterSight.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"

#include <cmath>

using namespace engine;

BullyScript::BullyScript() = default;
BullyScript::~BullyScript() = default;

void BullyScript::Reflect(TypeBuilder<BullyScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc, wanderer, wanderTarget);
    VORTELAK_FIELDS(t, player, waitTime, activeTime, guilt, active, spoken, aud_Taunts, aud_Thanks,
                    aud_Denied, audioDevice);
    VORTELAK_METHODS(t, Vanish);
}

void BullyScript::Start() {
    if (auto* own = GetComponent<AudioSource>()) audioDevice = own;
    if (!player)
        if (GameObject* p = GameObject::FindWithTag(Tags::Player)) player = &p->transform();
    waitTime = Random::Range(kWaitMin, kWaitMax);
}

void BullyScript::Update() {
    const float dt = Time::delta();
    if (waitTime > 0)
        waitTime -= dt;
    else if (!active)
        ShowUp();
    if (active) {
        activeTime += dt;
        // Both limits must hold: after 200 s with the player 50 units away he stays, and he goes
        // in the first frame that finds the player 120 or more away. Without a player this rule
        // does not apply.
        if (activeTime >= kStandSeconds && player &&
            Distance(transform().position(), player->position()) >= kFarDistance)
            Vanish();
    }
    if (guilt > 0) guilt -= dt;
}

std::optional<Vector3> BullyScript::FindSpot() {
    if (!wanderer || !wanderTarget) return std::nullopt;
    for (int draw = 0; draw < kMaxShowUpDraws; ++draw) {
        // The draw comes before the marker is read, as the spot is taken from wherever
        // wanderTarget then stands. Without a player the first draw is accepted.
        wanderer->GetNewTargetHallway();
        const Vector3 spot = wanderTarget->position() + Vector3(0, kStandHeight, 0);
        if (!player || Distance(spot, player->position()) >= kShowUpDistance) return spot;
    }
    return std::nullopt;
}

bool BullyScript::ShowUp() {
    const std::optional<Vector3> spot = FindSpot();
    if (!spot) {
        Log::Warning(gameObject().name + ": no hallway spot " +
                     std::to_string(static_cast<int>(kShowUpDistance)) + " units from the player in " +
                     std::to_string(kMaxShowUpDraws) +
                     " draws (or no picker); staying away for another wait. Check the picker's hallway "
                     "locations 0 to 15.");
        // Without a fresh wait Update would repeat the whole search, and the warning, in the next
        // frame.
        waitTime = Random::Range(kWaitMin, kWaitMax);
        return false;
    }
    transform().SetPosition(*spot);
    active = true;
    return true;
}

void BullyScript::Vanish() {
    // The drop is relative: over a marker at height 0 he stands at 5 and goes to −15. ShowUp sets
    // the position outright, so the drop does not carry over into the next stay.
    transform().SetPosition(transform().position() - Vector3(0, kVanishDrop, 0));
    waitTime = Random::Range(kWaitMin, kWaitMax);
    active = false;
    spoken = false;
    activeTime = 0;
}

void BullyScript::FixedUpdate() {
    // Counted before the player check, so that OnTriggerEnter can tell steps apart even while
    // player is unset.
    ++steps_;
    if (!player) return;
    const Vector3 at = transform().position();
    const Vector3 eye = at + Vector3(0, kEyeHeight, 0);
    // Aimed from the eye at the player: a ray parallel to the line between the two positions would
    // pass 4 units over the player's centre, above the top of the player's 6-unit capsule.
    if (!SightMeetsPlayer(eye, player->position() - eye)) return;
    if (Distance(at, player->position()) > kTauntDistance || !active) return;
    if (!spoken) {
        PlayOnce(aud_Taunts[Random::RoundedIndex(0, 1)]);
        spoken = true;
    }
    // Set, not added, so the 10 s run down from the last step that saw the player in range.
    guilt = kGuiltSeconds;
}

void BullyScript::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    // Only while he stands in the halls, and once for the player's controller and volume together.
    if (!active || lastTouchStep_ == steps_) return;
    lastTouchStep_ = steps_;
    TakeItem();
}

void BullyScript::TakeItem() {
    bool anything = false;
    if (gc)
        for (int slot = 0; slot < kSlotsTaken; ++slot) anything = anything || gc->item[slot] != Item::Nothing;
    // An unset gc ends here too, so the code below can use gc without a check.
    if (!anything) {
        PlayOnce(aud_Denied);
        return;
    }
    int slot = Random::RoundedIndex(0, kSlotsTaken - 1);
    // Ends: at least one of the three slots is filled.
    while (gc->item[slot] == Item::Nothing) slot = Random::RoundedIndex(0, kSlotsTaken - 1);
    gc->LoseItem(slot);
    PlayOnce(aud_Thanks[Random::RoundedIndex(0, 1)]);
    Vanish();
}

void BullyScript::OnTriggerStay(Collider& other) {
    // Tested during contact and not only at its start, so guilt that begins while the principal
    // already touches him still counts.
    if (other.gameObject().name == ObjectNames::Principal && guilt > 0) Vanish();
}

void BullyScript::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
    if (audioDevice && clip) audioDevice->PlayOneShot(clip);
}

VORTELAK_COMPONENT(BullyScript);
