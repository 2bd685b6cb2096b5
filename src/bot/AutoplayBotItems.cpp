// The bot's inventory: it notices pickups taking a slot and uses what it carries the way a player
// would, by the slot's number key and a right click a frame later: the chocolate once it is out of
// breath with a way still to run, the alarm clock when the hunting teacher comes near (its ring
// draws the teacher back to where it was left), and the soda when the teacher is close and in
// sight: it stops, turns to face it and sprays, unless the jet would carry the teacher towards an
// exit's doorway (or the principal would see the drink); the big boots when the hugging robot holds
// it, and the scissors, aimed at the robot, when he holds it or drives at it; both not when his
// carry would take the bot away from the hunting teacher.
#include "src/bot/AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"
#include "src/common/AimRay.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <cmath>

using namespace engine;

namespace {

constexpr const char* kSlotKeys[GameControllerScript::kSlots] = {"1", "2", "3", "4", "5"};
// Seconds between two uses.
constexpr float kUseEvery = 3.0f;
constexpr float kAlarmWithin = 25.0f;
constexpr float kSodaWithin = 12.0f;
// Seconds the bot may spend turning to the teacher with the soda before it runs on.
constexpr float kSodaAimFor = 0.6f;
constexpr float kSodaCone = 12.0f;
// The robot driving at the bot from nearer than this (units) and within this many degrees of his
// facing gets the scissors; the turn to him may take this long (a hug leaves him behind the bot).
constexpr float kScissorsWithin = 35.0f;
constexpr float kScissorsCone = 15.0f;
constexpr float kScissorsAimFor = 1.2f;
constexpr float kAimCone = 6.0f;
// Faster than this (units/s) he drives rather than turns or spins.
constexpr float kRobotDriving = 5.0f;
// The jet carries the teacher along the line it flies until a wall stops it: an exit's doorway
// within this reach and this many degrees of that line could take the teacher in.
constexpr float kShoveReach = 120.0f;
constexpr float kShoveCone = 15.0f;

} // namespace

bool AutoplayBot::ShovesIntoAnExit(const Vector3& pos, const Vector3& teacher) const {
    const float along = BotMath::YawOf(teacher - pos);
    for (const Spot& s : spots_) {
        if (s.kind != SpotKind::NearExit || Spent(s)) continue;
        const Vector3 at = s.object ? s.object->transform().position() : s.position;
        if (BotMath::FlatDistance(pos, at) > kShoveReach) continue;
        if (std::fabs(BotMath::DeltaYaw(along, BotMath::YawOf(at - pos))) < kShoveCone) return true;
    }
    return false;
}

int AutoplayBot::SlotOf(Item item) const {
    if (!gc_) return -1;
    for (int i = 0; i < GameControllerScript::kSlots; ++i)
        if (gc_->item[static_cast<size_t>(i)] == item) return i;
    return -1;
}

void AutoplayBot::BeginUse(int slot, const char* why) {
    useSlot_ = slot;
    useFrames_ = 0;
    itemCooldown_ = kUseEvery;
    aim_ = 0;
    Log::Info("autoplay: uses the " + std::string(gc_->ItemName(gc_->item[static_cast<size_t>(slot)])) +
              " (" + why + ") at " + BotText::Fixed(Elapsed()) + " s.");
}

bool AutoplayBot::RobotComing(const Vector3& pos) const {
    GameObject* robot = FirstPrize();
    if (!robot || !player_ || player_->bootsActive) return false;
    const Transform& rt = robot->transform();
    // A hug that carries the bot away from the teacher is a lift, not worth the scissors.
    if (!HugHurts(pos, rt.position())) return false;
    if (player_->hugging && !player_->sweeping) return true;
    if (BotMath::FlatDistance(pos, rt.position()) > kScissorsWithin) return false;
    const NavMeshAgent* agent = robot->GetComponent<NavMeshAgent>();
    if (!agent || glm::length(agent->velocity()) < kRobotDriving) return false;
    const float bearing =
        BotMath::DeltaYaw(BotMath::YawOf(rt.forward()), BotMath::YawOf(pos - rt.position()));
    return std::fabs(bearing) < kScissorsCone;
}

bool AutoplayBot::Aim(const Vector3& pos, float dt) {
    aim_ -= dt;
    GameObject* at = aimItem_ == Item::Soda ? Teacher() : FirstPrize();
    const int slot = SlotOf(aimItem_);
    const float near = at ? BotMath::FlatDistance(pos, at->transform().position()) : 1e9f;
    const bool still = aimItem_ == Item::Soda ? near <= kSodaWithin : RobotComing(pos);
    if (!at || slot < 0 || !still || aim_ <= 0) {
        aim_ = 0;
        return false;
    }
    const float cone = aimItem_ == Item::Soda ? kSodaCone : kAimCone;
    if (!TurnTowards(pos, at->transform().position(), dt, cone)) return true;
    if (aimItem_ == Item::Soda && ShovesIntoAnExit(pos, at->transform().position())) {
        aim_ = 0; // a teacher at an exit it was not let through ends the run
        return false;
    }
    if (aimItem_ == Item::Scissors) {
        // The cut lands only on the robot himself, so the ray must meet him first.
        AimHit hit;
        if (!CastAimRay(hit) || !hit.object || hit.object->name != ObjectNames::FirstPrize) return true;
    }
    useAt_ = at;
    BeginUse(slot, aimItem_ == Item::Soda ? "the teacher is close" : "the robot is on it");
    return true;
}

bool AutoplayBot::UseItems(const Vector3& pos, float dt) {
    if (!gc_ || !player_) return false;
    int held = 0;
    for (Item i : gc_->item) held += i != Item::Nothing ? 1 : 0;
    if (held > lastItemCount_) ++pickupsTaken_;
    lastItemCount_ = held;

    // A use under way: the number key, then the right button on the next frame.
    if (useSlot_ >= 0) {
        // An aimed use keeps facing its target until the click.
        GameObject* at = useAt_.get();
        if (at) TurnTowards(pos, at->transform().position(), dt, kAimCone);
        if (useFrames_ == 0 && gc_->itemSelected != useSlot_) {
            BotInputSource::Get().PressKey(kSlotKeys[useSlot_]);
        } else if (gc_->itemSelected == useSlot_) {
            BotInputSource::Get().Click(1);
            ++itemsUsed_;
            useSlot_ = -1;
            useAt_ = nullptr;
        } else if (useFrames_ > 5) {
            useSlot_ = -1; // the key did not take
            useAt_ = nullptr;
        }
        ++useFrames_;
        return at != nullptr;
    }

    // Turning to the teacher with the soda or to the robot with the scissors.
    if (aim_ > 0) return Aim(pos, dt);
    if (itemCooldown_ > 0) return false;

    const bool hugged = player_->hugging && !player_->bootsActive && !player_->sweeping;
    // The robot on the bot: the scissors set him spinning, the big boots make his hug let go.
    if (RobotComing(pos) && SlotOf(Item::Scissors) >= 0) {
        aimItem_ = Item::Scissors;
        aim_ = kScissorsAimFor;
        return Aim(pos, dt);
    }
    if (hugged && FirstPrize() && HugHurts(pos, FirstPrize()->transform().position())) {
        if (const int slot = SlotOf(Item::Boots); slot >= 0) {
            BeginUse(slot, "the robot holds it");
            return false;
        }
    }
    const bool finale = gc_->finaleMode;
    if (player_->stamina <= 0 && (chased_ || finale)) {
        if (const int slot = SlotOf(Item::Chocolate); slot >= 0) {
            BeginUse(slot, "out of breath");
            return false;
        }
    }
    GameObject* teacher = Teacher();
    if (!teacher) return false;
    const float near = BotMath::FlatDistance(pos, teacher->transform().position());
    // A drink in the principal's sight is a detention, unless the teacher is all but there.
    if (near < kSodaWithin && SlotOf(Item::Soda) >= 0 && (!PrincipalSees() || near < 0.5f * kSodaWithin)) {
        // Only a teacher in plain sight is worth the turn: nothing solid between the two.
        const Vector3 eye = player_->transform().position();
        const Vector3 to = teacher->transform().position() + Vector3(0, 2, 0) - eye;
        RaycastHit hit;
        const float len = glm::length(to);
        if (len > 2 &&
            !Physics::Raycast(eye, to, hit, len - 2, Layers::kSightMask, QueryTriggerInteraction::Ignore)) {
            aimItem_ = Item::Soda;
            aim_ = kSodaAimFor;
            return Aim(pos, dt);
        }
    }
    if (near < kAlarmWithin) {
        if (const int slot = SlotOf(Item::AlarmClock); slot >= 0) BeginUse(slot, "the teacher is near");
    }
    return false;
}
