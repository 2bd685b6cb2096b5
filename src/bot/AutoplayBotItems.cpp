// The bot's inventory: it notices pickups taking a slot and uses what it carries the way a player
// would, by the slot's number key and a right click a frame later: the chocolate once it is out of
// breath with a way still to run, the alarm clock when the hunting teacher comes near (its ring
// draws the teacher back to where it was left), and the soda when the teacher is close and in
// sight: it stops, turns to face it and sprays, unless the jet would carry the teacher towards an
// exit's doorway; the big boots when the hugging robot holds it.
#include "src/bot/AutoplayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"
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
    sodaAim_ = 0;
    Log::Info("autoplay: uses the " + std::string(gc_->ItemName(gc_->item[static_cast<size_t>(slot)])) +
              " (" + why + ") at " + BotText::Fixed(Elapsed()) + " s.");
}

bool AutoplayBot::UseItems(const Vector3& pos, float dt) {
    if (!gc_ || !player_) return false;
    int held = 0;
    for (Item i : gc_->item) held += i != Item::Nothing ? 1 : 0;
    if (held > lastItemCount_) ++pickupsTaken_;
    lastItemCount_ = held;

    // A use under way: the number key, then the right button on the next frame.
    if (useSlot_ >= 0) {
        if (useFrames_ == 0 && gc_->itemSelected != useSlot_) {
            BotInputSource::Get().PressKey(kSlotKeys[useSlot_]);
        } else if (gc_->itemSelected == useSlot_) {
            BotInputSource::Get().Click(1);
            ++itemsUsed_;
            useSlot_ = -1;
        } else if (useFrames_ > 5) {
            useSlot_ = -1; // the key did not take
        }
        ++useFrames_;
        return false;
    }

    GameObject* teacher = Teacher();
    const float near = teacher ? BotMath::FlatDistance(pos, teacher->transform().position()) : 1e9f;
    // Turning to face the teacher with the soda: hold still until facing it, then spray.
    if (sodaAim_ > 0) {
        sodaAim_ -= dt;
        const int slot = SlotOf(Item::Soda);
        if (!teacher || slot < 0 || near > kSodaWithin || sodaAim_ <= 0) {
            sodaAim_ = 0;
            return false;
        }
        if (TurnTowards(pos, teacher->transform().position(), dt, kSodaCone)) {
            if (ShovesIntoAnExit(pos, teacher->transform().position())) {
                sodaAim_ = 0; // a teacher at an exit it was not let through ends the run
                return false;
            }
            BeginUse(slot, "the teacher is close");
        }
        return true;
    }
    if (itemCooldown_ > 0) return false;

    // Held by the robot: the big boots make his hug let go at once.
    if (player_->hugging && !player_->bootsActive && !player_->sweeping) {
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
    if (!teacher) return false;
    if (near < kSodaWithin && SlotOf(Item::Soda) >= 0) {
        // Only a teacher in plain sight is worth the turn: nothing solid between the two.
        const Vector3 eye = player_->transform().position();
        const Vector3 to = teacher->transform().position() + Vector3(0, 2, 0) - eye;
        RaycastHit hit;
        const float len = glm::length(to);
        if (len > 2 &&
            !Physics::Raycast(eye, to, hit, len - 2, Layers::kSightMask, QueryTriggerInteraction::Ignore)) {
            sodaAim_ = kSodaAimFor;
            return true;
        }
    }
    if (near < kAlarmWithin) {
        if (const int slot = SlotOf(Item::AlarmClock); slot >= 0) BeginUse(slot, "the teacher is near");
    }
    return false;
}
