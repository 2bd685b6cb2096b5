#include "src/player/HandController.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/common/AimRay.h"
#include "src/common/InputNames.h"
#include "src/common/Tags.h"
#include "src/player/ControllerLink.h"
#include "src/player/PlayerScript.h"

using namespace engine;

VORTELAK_COMPONENT(HandController);

void HandController::Reflect(TypeBuilder<HandController>& t) { VORTELAK_FIELDS(t, Hand, PS, GC, Item); }

void HandController::Start() {
    Hand = GetComponent<engine::Animator>();
    PS = FindObjectOfType<PlayerScript>();
    GC = FindObjectOfType<ControllerLink>();
    if (GC) {
        GC->onItemUse.AddListener(*this, [this](::Item) {
            if (isActiveAndEnabled()) Swing();
        });
    }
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
    HeldItem();
}

void HandController::Swing() {
    if (Hand) Hand->SetTrigger("Use");
}

void HandController::Gait() {
    if (!Hand) return;
    const bool moving = Input::GetKey("w") || Input::GetKey("a") || Input::GetKey("s") || Input::GetKey("d");
    if (moving) {
        const bool run = PS && PS->stamina > 0 && Input::GetButton(Buttons::Run);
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
    AimHit hit;
    if (!CastAimRay(hit)) return;
    const Vector3 from = PS->transform().position();
    auto within = [&](const GameObject* target, float reach) {
        return target && Distance(from, target->transform().position()) < reach;
    };
    if (within(hit.Tagged(Tags::Door), kDoorReach)) {
        Hand->SetTrigger("Open");
        return;
    }
    if (within(hit.Tagged(Tags::Item), kPickupReach) || within(hit.Tagged(Tags::NoteBooks), kPickupReach))
        Hand->SetTrigger("Pickup");
}

void HandController::HeldItem() {
    if (!Item || !GC) return;
    std::shared_ptr<Texture> tex = GC->ItemTexture(GC->SelectedItem());
    // Rebuilt only when the picture changes.
    if (shownOnce_ && tex == shownTexture_) return;
    shownOnce_ = true;
    shownTexture_ = tex;
    Item->sprite = tex ? Sprite::Create(tex, Vector2(0.5f, 0.5f), 100.0f) : nullptr;
}
