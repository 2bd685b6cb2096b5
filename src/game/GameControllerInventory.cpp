// The controller's five-slot inventory: taking, selecting, emptying and using items.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/AimRay.h"
#include "src/common/Guilt.h"
#include "src/common/InputNames.h"
#include "src/common/Items.h"
#include "src/common/Tags.h"
#include "src/game/AlarmClockLink.h"
#include "src/game/FirstPrizeLink.h"
#include "src/game/GameControllerScript.h"
#include "src/game/PrincipalLink.h"
#include "src/game/SwingingDoorLink.h"
#include "src/game/TapePlayerLink.h"
#include "src/player/DoorLink.h"
#include "src/player/PlayerScript.h"
#include "src/player/PlaytimeLink.h"

#include <string>

using namespace engine;

namespace {
// The selector moves along x only, so one height serves all five slots.
constexpr float kSelectorY = -7.425681f;
// Used both as the end height of the boots picture and as its speed per second, so the way from
// 375 to -375 takes 2 seconds.
constexpr float kBootsTop = 375.0f;
// Counted from the start of the animation, so the 2 seconds of the drop are part of it.
constexpr float kBootsSeconds = 15.0f;
constexpr float kDoorLockSeconds = 15.0f;
const std::string kUnknownItemName = Items::kUnknownName;

bool ValidSlot(int s) { return s >= 0 && s < GameControllerScript::kSlots; }
} // namespace

// The result is a reference, so the fallback name has to be an object that outlives the call.
const std::string& GameControllerScript::ItemName(Item id) const {
    const int i = Items::Index(id);
    return i < 0 ? kUnknownItemName : itemNames[static_cast<size_t>(i)];
}

Item GameControllerScript::SelectedItem() const {
    return ValidSlot(itemSelected) ? item[static_cast<size_t>(itemSelected)] : Item::Nothing;
}

// Null for an item without an index or with an index past the end of the texture list.
std::shared_ptr<Texture> GameControllerScript::ItemTexture(Item id) const {
    const int i = Items::Index(id);
    return i >= 0 && i < static_cast<int>(itemTextures.size()) ? itemTextures[static_cast<size_t>(i)]
                                                               : nullptr;
}

void GameControllerScript::ItemInput() {
    // A paused game takes no item input: no use, no wheel and no number keys.
    if (Time::timeScale == 0.0f) return;
    if (Input::GetMouseButtonDown(1)) {
        // The hand swings for a use whether the item is consumed or kept.
        if (const Item held = SelectedItem(); held != Item::Nothing) onItemUse.Invoke(held);
        // Comes after the event, because using the item may empty the slot the event reads.
        UseItem();
    }
    // Scrolling up moves to the lower slot number, scrolling down to the higher one.
    const float wheel = Input::GetAxis(Axes::MouseScrollWheel);
    if (wheel > 0)
        DecreaseItemSelection();
    else if (wheel < 0)
        IncreaseItemSelection();
    static const char* const kKeys[kSlots] = {"1", "2", "3", "4", "5"};
    // Runs after the wheel, so a number key wins when both come in one frame; of several keys the
    // lowest number wins.
    for (int i = 0; i < kSlots; ++i) {
        if (Input::GetKeyDown(kKeys[i])) {
            itemSelected = i;
            UpdateItemSelection();
            break;
        }
    }
}

// Wraps from slot 4 to slot 0.
void GameControllerScript::IncreaseItemSelection() {
    itemSelected = ValidSlot(itemSelected + 1) ? itemSelected + 1 : 0;
    UpdateItemSelection();
}

// Wraps from slot 0 to slot 4.
void GameControllerScript::DecreaseItemSelection() {
    itemSelected = ValidSlot(itemSelected - 1) ? itemSelected - 1 : kSlots - 1;
    UpdateItemSelection();
}

// The slot is stored unchecked. With one out of range SelectedItem gives Nothing, UseItem does
// nothing, and the selector and name stay as they were.
void GameControllerScript::SelectSlot(int slot) {
    itemSelected = slot;
    UpdateItemSelection();
}

void GameControllerScript::UpdateItemSelection() {
    if (itemSelect && ValidSlot(itemSelected))
        itemSelect->anchoredPosition =
            Vector2(itemSelectOffset[static_cast<size_t>(itemSelected)], kSelectorY);
    UpdateItemName();
}

void GameControllerScript::UpdateItemName() {
    if (itemText && ValidSlot(itemSelected))
        itemText->text = ItemName(item[static_cast<size_t>(itemSelected)]);
}

// The caller must pass a slot from 0 to 4, as it is used as an index unchecked. An item without a
// texture entry leaves the old picture in place.
void GameControllerScript::SetSlotPicture(int slot, Item id) {
    Image* picture = itemSlot[static_cast<size_t>(slot)].get();
    const int i = Items::Index(id);
    if (!picture || i < 0 || i >= static_cast<int>(itemTextures.size())) return;
    picture->sprite.reset(); // the texture is what a slot shows
    picture->texture = itemTextures[static_cast<size_t>(i)];
}

// Takes the first empty slot, whichever is selected: with slots 0 and 1 full the item goes to slot
// 2.
void GameControllerScript::CollectItem(Item item_ID) {
    int slot = -1;
    for (int i = 0; i < kSlots; ++i)
        if (item[static_cast<size_t>(i)] == Item::Nothing) {
            slot = i;
            break;
        }
    // With no slot empty the new item replaces the selected one, which is lost.
    if (slot < 0) slot = ValidSlot(itemSelected) ? itemSelected : 0;
    item[static_cast<size_t>(slot)] = item_ID;
    SetSlotPicture(slot, item_ID);
    UpdateItemName();
}

void GameControllerScript::ResetItem() { LoseItem(itemSelected); }

// An empty slot has a picture of its own, looked up under Item::Nothing like that of any other
// item. A slot out of range changes nothing but still refreshes the name.
void GameControllerScript::LoseItem(int id) {
    if (ValidSlot(id)) {
        item[static_cast<size_t>(id)] = Item::Nothing;
        SetSlotPicture(id, Item::Nothing);
    }
    UpdateItemName();
}

// Takes the first source that is set: the player's transform, the player script's object, then the
// controller's own position.
Vector3 GameControllerScript::PlayerPosition() const {
    if (playerTransform) return playerTransform->position();
    if (player) return player->transform().position();
    return transform().position();
}

Quaternion GameControllerScript::CameraRotation() const {
    if (cameraTransform) return cameraTransform->rotation();
    if (camera) return camera->transform().rotation();
    return Quaternion(1, 0, 0, 0);
}

// Measures to the target's own position, not to the point the ray hit, so a wide object can be out
// of reach although its near side is close.
bool GameControllerScript::InReach(const GameObject* target) const {
    return target && Distance(target->transform().position(), PlayerPosition()) <= kItemReach;
}

// With an empty tag the object the ray hit is taken as it is. Null covers a miss, a wrong tag and
// a target too far away.
GameObject* GameControllerScript::AimedInReach(std::string_view tag) const {
    AimHit aim;
    if (!CastAimRay(aim)) return nullptr;
    GameObject* target = tag.empty() ? aim.object : aim.Tagged(tag);
    return InReach(target) ? target : nullptr;
}

// An item is spent only on the paths that reach ResetItem; a return before it leaves the item in
// the slot for another try.
void GameControllerScript::UseItem() {
    if (!ValidSlot(itemSelected)) return;
    switch (item[static_cast<size_t>(itemSelected)]) {
    case Item::Chocolate:
        if (!player) return;
        // Fills to twice the normal maximum, so a maximum of 100 gives 200.
        player->stamina = 2 * player->maxStamina;
        ResetItem();
        return;
    case Item::DoorLock: {
        GameObject* door = AimedInReach(Tags::SwingingDoor);
        if (!door) return;
        SwingingDoorLink* swing = door->GetComponent<SwingingDoorLink>();
        if (!swing) return;
        swing->LockDoor(kDoorLockSeconds);
        ResetItem();
        return;
    }
    case Item::Key: {
        GameObject* door = AimedInReach(Tags::Door);
        if (!door) return;
        DoorLink* link = door->GetComponent<DoorLink>();
        // A door that is not locked does not cost the key.
        if (!link || !link->DoorLocked()) return;
        // Unlocks first, so the door is no longer locked when it is asked to open.
        link->UnlockDoor();
        link->OpenDoor();
        ResetItem();
        return;
    }
    case Item::Soda:
        if (bsodaSpray) {
            GameObject* jet = Instantiate(bsodaSpray.get(), PlayerPosition(), CameraRotation());
            // The jet leaves from inside the player, who must neither block it nor be pushed out.
            if (jet && playerCharacter)
                for (Collider* c : jet->GetComponentsInChildren<Collider>())
                    Physics::IgnoreCollision(*c, *playerCharacter);
        }
        // The soda is spent, with its guilt and sound, even when no spray is set.
        ResetItem();
        if (player) player->ResetGuilt(Guilt::Drink, 1);
        if (audioDevice && aud_Soda) audioDevice->PlayOneShot(aud_Soda);
        return;
    case Item::Quarter: {
        // No tag is asked for here: the machines and the phone are told apart by object name, and
        // anything else keeps the quarter.
        GameObject* target = AimedInReach();
        if (!target) return;
        const std::string& name = target->name;
        if (name == ObjectNames::BSODAMachine) {
            // Emptying the slot first guarantees room for the drink, which goes to the first empty
            // slot: with slot 3 selected and slot 1 empty it lands in slot 1.
            ResetItem();
            CollectItem(Item::Soda);
        } else if (name == ObjectNames::ZestyMachine) {
            ResetItem();
            CollectItem(Item::Chocolate);
        } else if (name == ObjectNames::PayPhone) {
            TapePlayerLink* phone = target->GetComponent<TapePlayerLink>();
            // Checked before the quarter is spent, so a phone that cannot play costs nothing.
            if (!phone) return;
            phone->Play();
            ResetItem();
        }
        return;
    }
    case Item::Tape: {
        GameObject* target = AimedInReach();
        if (!target || target->name != ObjectNames::TapePlayer) return;
        TapePlayerLink* tape = target->GetComponent<TapePlayerLink>();
        if (!tape) return;
        tape->Play();
        ResetItem();
        return;
    }
    case Item::AlarmClock:
        if (alarmClock) {
            GameObject* clock = Instantiate(alarmClock.get(), PlayerPosition(), CameraRotation());
            if (AlarmClockLink* link = clock ? clock->GetComponent<AlarmClockLink>() : nullptr)
                link->SetTeacher(morvoScrpt.get());
        }
        ResetItem();
        return;
    case Item::DoorSpray: {
        GameObject* door = AimedInReach(Tags::Door);
        if (!door) return;
        if (DoorLink* link = door->GetComponent<DoorLink>()) link->SilenceDoor();
        ResetItem();
        if (audioDevice && aud_Spray) audioDevice->PlayOneShot(aud_Spray);
        return;
    }
    case Item::Scissors: {
        // The rope comes first and needs no aim, so while it is active the scissors cut it even
        // when the robot is in view.
        if (player && player->jumpRope) {
            player->DeactivateJumpRope();
            if (playtimeScript) playtimeScript->Disappoint();
            ResetItem();
            return;
        }
        // Away from the rope they only work on the hugging robot, at any distance.
        AimHit aim;
        if (!CastAimRay(aim) || !aim.object || aim.object->name != ObjectNames::FirstPrize) return;
        FirstPrizeLink* robot = aim.object->GetComponent<FirstPrizeLink>();
        if (!robot) return;
        robot->GoCrazy();
        ResetItem();
        return;
    }
    case Item::Boots:
        if (player) player->ActivateBoots();
        // A second pair stops the running animation, so two routines never move the same picture;
        // the new one starts again from the top with the full time.
        if (bootRoutine) StopRoutine(bootRoutine);
        bootRoutine = StartRoutine(BootAnimation());
        ResetItem();
        return;
    case Item::Whistle:
        if (audioDevice && aud_Whistle) audioDevice->PlayOneShot(aud_Whistle);
        // The whistle sounds and is spent even when the principal is absent or inactive; only the
        // summons depends on him.
        if (principal && principal->activeInHierarchy()) {
            if (PrincipalLink* head = principal->GetComponent<PrincipalLink>()) {
                head->QueueLine(aud_Coming);
                head->Summoned();
            }
        }
        ResetItem();
        return;
    case Item::ChalkEraser:
        if (ChalkCloud && playerTransform) {
            const Vector3 at = PlayerPosition();
            GameObject* cloud = Instantiate(&ChalkCloud->gameObject(), at, Quaternion(1, 0, 0, 0));
            if (cloud) {
                BoxCollider* box = cloud->GetComponent<BoxCollider>();
                // Collision with the player is switched off before the cloud is raised 1 unit to
                // its final place.
                if (box && playerCharacter) Physics::IgnoreCollision(*box, *playerCharacter);
                cloud->transform().SetPosition(at + Vector3(0, 1, 0));
            }
        }
        ResetItem();
        return;
    // An empty slot and items without a case of their own end here, and nothing is spent.
    default:
        return;
    }
}

// Animates the picture only; the player's side is started by ActivateBoots. The picture drops for
// 2 seconds, stays hidden for about 13, then rises for 2 more, so the routine lasts about 17
// seconds.
Routine GameControllerScript::BootAnimation() {
    if (!boots) co_return;
    float remaining = kBootsSeconds;
    float y = kBootsTop;
    // Both helpers test boots on each call, because the picture can go away while the routine
    // waits between frames.
    auto apply = [this](float v) {
        if (boots) boots->anchoredPosition.y = v;
    };
    auto show = [this](bool on) {
        if (boots) boots->gameObject().SetActive(on);
    };
    show(true);
    while (y > -kBootsTop) {
        y -= kBootsTop * Time::delta();
        remaining -= Time::delta();
        apply(y);
        co_await NextFrame{};
    }
    // The last step usually overshoots, so the height is set exactly and the later rise starts
    // from a known place.
    y = -kBootsTop;
    apply(y);
    show(false);
    // Waits out what the drop left of the 15 seconds, with the picture hidden.
    while (remaining > 0) {
        remaining -= Time::delta();
        co_await NextFrame{};
    }
    show(true);
    while (y < kBootsTop) {
        y += kBootsTop * Time::delta();
        apply(y);
        co_await NextFrame{};
    }
    // Cuts off the overshoot of the rise before the picture is hidden again.
    y = kBootsTop;
    apply(y);
    show(false);
}
