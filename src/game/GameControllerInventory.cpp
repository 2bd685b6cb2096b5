// The controller's five-slot inventory: taking, selecting, emptying and using items.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/GameControllerScript.h"
#include "game/ItemTable.h"
#include "game/UiParts.h"

#include "player/PlayerScript.h"

#include <string>

using namespace engine;

namespace {
constexpr float kSelectorY = -7.425681f;
constexpr float kBootsTop = 375.0f;
constexpr float kBootsSeconds = 15.0f;
const std::string kUnknownItemName = Items::kUnknownName;

bool ValidSlot(int s) { return s >= 0 && s < GameControllerScript::kSlots; }
} // namespace

const std::string& GameControllerScript::ItemName(int id) const {
    if (id < 0 || id >= kItemKinds) return kUnknownItemName;
    return itemNames[static_cast<size_t>(id)];
}

void GameControllerScript::ItemInput() {
    if (Time::timeScale == 0.0f) return;
    if (Input::GetMouseButtonDown(1)) UseItem();
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    if (wheel > 0)
        DecreaseItemSelection();
    else if (wheel < 0)
        IncreaseItemSelection();
    static const char* const kKeys[kSlots] = {"1", "2", "3", "4", "5"};
    for (int i = 0; i < kSlots; ++i) {
        if (Input::GetKeyDown(kKeys[i])) {
            itemSelected = i;
            UpdateItemSelection();
            break;
        }
    }
}

void GameControllerScript::IncreaseItemSelection() {
    itemSelected = ValidSlot(itemSelected + 1) ? itemSelected + 1 : 0;
    UpdateItemSelection();
}

void GameControllerScript::DecreaseItemSelection() {
    itemSelected = ValidSlot(itemSelected - 1) ? itemSelected - 1 : kSlots - 1;
    UpdateItemSelection();
}

void GameControllerScript::SelectSlot0() {
    itemSelected = 0;
    UpdateItemSelection();
}
void GameControllerScript::SelectSlot1() {
    itemSelected = 1;
    UpdateItemSelection();
}
void GameControllerScript::SelectSlot2() {
    itemSelected = 2;
    UpdateItemSelection();
}
void GameControllerScript::SelectSlot3() {
    itemSelected = 3;
    UpdateItemSelection();
}
void GameControllerScript::SelectSlot4() {
    itemSelected = 4;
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

void GameControllerScript::SetSlotPicture(int slot, int itemId) {
    Image* picture = itemSlot[static_cast<size_t>(slot)].get();
    if (!picture || itemId < 0 || itemId >= static_cast<int>(itemTextures.size())) return;
    picture->sprite.reset(); // the texture is what a slot shows
    picture->texture = itemTextures[static_cast<size_t>(itemId)];
}

void GameControllerScript::CollectItem(int item_ID) {
    int slot = -1;
    for (int i = 0; i < kSlots; ++i)
        if (item[static_cast<size_t>(i)] == 0) {
            slot = i;
            break;
        }
    if (slot < 0) slot = ValidSlot(itemSelected) ? itemSelected : 0;
    item[static_cast<size_t>(slot)] = item_ID;
    SetSlotPicture(slot, item_ID);
    UpdateItemName();
}

void GameControllerScript::ResetItem() { LoseItem(itemSelected); }

void GameControllerScript::LoseItem(int id) {
    if (ValidSlot(id)) {
        item[static_cast<size_t>(id)] = 0;
        SetSlotPicture(id, 0);
    }
    UpdateItemName();
}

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

bool GameControllerScript::AimHit(GameObject*& hitObject, Collider*& hitCollider) const {
    hitObject = nullptr;
    hitCollider = nullptr;
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vector2 centre(static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2));
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(centre), hit)) return false;
    hitCollider = hit.collider;
    hitObject = hit.gameObject();
    return hitObject != nullptr;
}

bool GameControllerScript::InReach(const GameObject& target) const {
    return Distance(target.transform().position(), PlayerPosition()) <= kItemReach;
}

void GameControllerScript::UseItem() {
    if (!ValidSlot(itemSelected)) return;
    GameObject* hit = nullptr;
    Collider* hitCollider = nullptr;
    switch (item[static_cast<size_t>(itemSelected)]) {
    case Items::Chocolate:
        if (!player) return;
        player->stamina = 2 * player->maxStamina;
        ResetItem();
        return;
    case Items::DoorLock:
    case Items::Key:
    case Items::Tape:
        // These act on doors and the tape player, which this build does not have yet: kept.
        return;
    case Items::Soda:
        if (bsodaSpray) Instantiate(bsodaSpray.get(), PlayerPosition(), CameraRotation());
        ResetItem();
        if (player) player->ResetGuilt("drink", 1);
        if (audioDevice && aud_Soda) audioDevice->PlayOneShot(aud_Soda);
        return;
    case Items::Quarter:
        if (!AimHit(hit, hitCollider) || !InReach(*hit)) return;
        if (hit->name == "BSODAMachine") {
            ResetItem();
            CollectItem(Items::Soda);
        } else if (hit->name == "ZestyMachine") {
            ResetItem();
            CollectItem(Items::Chocolate);
        }
        // The pay phone needs the tape player's behaviour, not in this build yet: kept.
        return;
    case Items::AlarmClock:
        if (alarmClock) Instantiate(alarmClock.get(), PlayerPosition(), CameraRotation());
        ResetItem();
        return;
    case Items::DoorSpray:
        if (!AimHit(hit, hitCollider) || !hitCollider->CompareTag("Door") || !InReach(*hit)) return;
        ResetItem();
        if (audioDevice && aud_Spray) audioDevice->PlayOneShot(aud_Spray);
        return;
    case Items::Scissors:
        if (player && player->jumpRope) {
            player->DeactivateJumpRope();
            ResetItem();
        }
        // Stunning the hugging character needs its behaviour, not in this build yet: kept.
        return;
    case Items::Boots:
        if (player) player->ActivateBoots();
        if (bootRoutine) StopRoutine(bootRoutine);
        bootRoutine = StartRoutine(BootAnimation());
        ResetItem();
        return;
    case Items::Whistle:
        if (audioDevice && aud_Whistle) audioDevice->PlayOneShot(aud_Whistle);
        ResetItem();
        return;
    case Items::ChalkEraser:
        if (ChalkCloud && playerTransform) {
            const Vector3 at = PlayerPosition();
            GameObject* cloud = Instantiate(&ChalkCloud->gameObject(), at, Quaternion(1, 0, 0, 0));
            if (cloud) {
                BoxCollider* box = cloud->GetComponent<BoxCollider>();
                if (box && playerCharacter) Physics::IgnoreCollision(*box, *playerCharacter);
                cloud->transform().SetPosition(at + Vector3(0, 1, 0));
            }
        }
        ResetItem();
        return;
    default:
        return;
    }
}

Routine GameControllerScript::BootAnimation() {
    if (!boots) co_return;
    float remaining = kBootsSeconds;
    float y = kBootsTop;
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
    y = -kBootsTop;
    apply(y);
    show(false);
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
    y = kBootsTop;
    apply(y);
    show(false);
}
