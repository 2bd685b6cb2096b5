#include "src/player/HandController.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

using namespace engine;

VORTELAK_COMPONENT(HandController);

void HandController::Reflect(TypeBuilder<HandController>& t) {
    t.field("Hand", &HandController::Hand)
        .field("PS", &HandController::PS)
        .field("GC", &HandController::GC)
        .field("Item", &HandController::Item);
}

void HandController::Start() {
    Hand = GetComponent<engine::Animator>();
    PS = FindObjectOfType<PlayerScript>();
    GC = FindObjectOfType<GameControllerScript>();
    // Under the hand, not on it: the hand's own picture belongs to its animator.
    Item = nullptr;
    for (Transform* child : transform().children())
        if (auto* sr = child->gameObject().GetComponentInChildren<SpriteRenderer>(true)) {
            Item = sr;
            break;
        }
}

void HandController::Update() {
    Gait();
    Reach();
    if (Input::GetMouseButtonDown(1) && Time::timeScale != 0 && GC && Hand) {
        const int slot = GC->itemSelected;
        if (slot >= 0 && slot < GameControllerScript::kSlots && GC->item[slot] != 0) Hand->SetTrigger("Use");
    }
    HeldItem();
}

void HandController::Gait() {
    if (!Hand) return;
    const bool moving = Input::GetKey("w") || Input::GetKey("a") || Input::GetKey("s") || Input::GetKey("d");
    if (moving) {
        const bool run = PS && PS->stamina > 0 && Input::GetButton("Run");
        Hand->SetBool("Run", run);
        Hand->SetBool("Walk", !run);
        Hand->SetBool("Rest", false);
    } else {
        Hand->SetBool("Run", false);
        Hand->SetBool("Walk", false);
        Hand->SetBool("Rest", true);
    }
    Hand->Update(0.0f);
}

void HandController::Reach() {
    if (!Input::GetMouseButtonDown(0) || Time::timeScale == 0 || !Hand || !PS) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vector2 centre(static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2));
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(centre), hit)) return;
    GameObject* target = hit.gameObject();
    if (!target) return;
    const float distance = Distance(PS->transform().position(), target->transform().position());
    if (target->CompareTag("Door") && distance < kDoorReach) {
        Hand->SetTrigger("Open");
        return;
    }
    if ((target->CompareTag("Item") || target->CompareTag("NoteBooks")) && distance < kPickupReach)
        Hand->SetTrigger("Pickup");
}

void HandController::HeldItem() {
    if (!Item || !GC) return;
    const int slot = GC->itemSelected;
    if (slot < 0 || slot >= GameControllerScript::kSlots) return;
    const int id = GC->item[slot];
    std::shared_ptr<Texture> tex;
    if (id >= 0 && id < static_cast<int>(GC->itemTextures.size())) tex = GC->itemTextures[id];
    // Rebuilt only when the picture changes.
    if (shownOnce_ && tex == shownTexture_) return;
    shownOnce_ = true;
    shownTexture_ = tex;
    Item->sprite = tex ? Sprite::Create(tex, Vector2(0.5f, 0.5f), 100.0f) : nullptr;
}
