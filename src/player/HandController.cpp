/*
 * Drives the hand shown in front of the camera. Update sets the gait, starts a reach for a clicked
 * object and shows the selected item's picture; LateUpdate then fits the hand to the camera's
 * view. Using an item arrives as the controller's event and triggers the swing. Start looks up the
 * animator, player, controller and camera, and the later steps skip work whose references are
 * missing.
 */
#include "src/player/HandController.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/common/AimRay.h"
#include "src/common/InputNames.h"
#include "src/common/Tags.h"
#include "src/player/ControllerLink.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <cmath>

using namespace engine;

VORTELAK_COMPONENT(HandController);

void HandController::Reflect(TypeBuilder<HandController>& t) {
    VORTELAK_FIELDS(t, Hand, PS, GC, Item, emptyPose, heightShare, widthShare, overhang);
}

void HandController::Start() {
    // These three lookups overwrite whatever scene data put into the fields.
    Hand = GetComponent<engine::Animator>();
    PS = FindObjectOfType<PlayerScript>();
    GC = FindObjectOfType<ControllerLink>();
    if (GC) {
        // The leading :: is needed because inside this class Item names the sprite renderer field,
        // which hides the enum. A disabled hand stays subscribed but ignores the event.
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
    camera_ = gameObject().GetComponentInParent<Camera>();
}

void HandController::Update() {
    Gait();
    Reach();
    HeldItem();
}

void HandController::LateUpdate() { FollowScreen(); }

HandController::Placement HandController::PlaceInView(float fovDegrees, float aspect, float distance,
                                                      Vector2 pictureSize, Vector2 pivot, float heightShare,
                                                      float widthShare, float overhang) {
    Placement p;
    // Written as !(x > 0) so that NaN is rejected along with zero and negative sizes; the
    // untouched Placement is returned.
    if (!(aspect > 0) || !(distance > 0) || !(pictureSize.x > 0) || !(pictureSize.y > 0)) return p;
    const float fov = std::clamp(fovDegrees, 1.0f, 179.0f);
    // Half the screen's height and width in units at the hand's distance.
    const float halfH = distance * std::tan(glm::radians(fov) * 0.5f);
    const float halfW = halfH * aspect;
    // The smaller scale fits both limits. At 90 degrees, distance 1 and aspect 2, halfH is 1 and
    // halfW 2; a 1 x 1 picture with shares 0.5 (height) and 0.2 (width) allows 1 and 0.8, so 0.8
    // is used.
    p.scale = std::min(heightShare * 2 * halfH / pictureSize.y, widthShare * 2 * halfW / pictureSize.x);
    const Vector2 size = pictureSize * p.scale;
    const Vector2 past = size * overhang;
    // The picture's lower right corner goes past the screen's corner by the overhang share: size
    // 0.8 and overhang 0.1 give right 2.08 and bottom -1.08.
    const float right = halfW + past.x, bottom = -halfH - past.y;
    // The position is the pivot's, not the corner's, so the pivot's share of the size is stepped
    // back: a centred pivot in that example lands at (1.68, -0.68).
    p.localPosition = Vector3(right - (1 - pivot.x) * size.x, bottom + pivot.y * size.y, distance);
    return p;
}

// Worked out again on each LateUpdate, so the hand follows changes of the field of view and the
// window's shape. The local z is the input distance and is kept.
void HandController::FollowScreen() {
    auto* picture = GetComponent<SpriteRenderer>();
    if (!camera_ || !picture || !picture->sprite) return;
    const float distance = transform().localPosition().z;
    if (!(distance > 0)) return; // behind or on the lens: the scene placed it on purpose
    const Placement p =
        PlaceInView(camera_->fieldOfView, camera_->aspect(), distance, picture->sprite->worldSize(),
                    picture->sprite->pivot, heightShare, widthShare, overhang);
    transform().SetLocalPosition(p.localPosition);
    transform().SetLocalScale(Vector3(p.scale));
}

void HandController::Swing() {
    if (Hand) Hand->SetTrigger("Use");
}

// Exactly one of Run, Walk and Rest is set to true on each pass; running needs a movement key, the
// run button and stamina left.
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
    if (emptyPose && GC) Hand->SetBool("Empty", GC->SelectedItem() == ::Item::Nothing);
    Hand->Update(0.0f);
}

void HandController::Reach() {
    // A click while time stands still is ignored, so using a menu does not make the hand reach.
    if (!Input::GetMouseButtonDown(0) || Time::timeScale == 0 || !Hand || !PS) return;
    AimHit hit;
    if (!CastAimRay(hit)) return;
    const Vector3 from = PS->transform().position();
    // Measured from the player to the object's own position, not to the point the ray hit; an
    // object exactly at the reach is too far.
    auto within = [&](const GameObject* target, float reach) {
        return target && Distance(from, target->transform().position()) < reach;
    };
    // The door is tested first and returns, so one click sets at most one trigger.
    if (within(hit.Tagged(Tags::Door), kDoorReach)) {
        Hand->SetTrigger("Open");
        return;
    }
    if (within(hit.Tagged(Tags::Item), kPickupReach) || within(hit.Tagged(Tags::NoteBooks), kPickupReach))
        Hand->SetTrigger("Pickup");
}

void HandController::HeldItem() {
    if (!Item || !GC) return;
    const bool empty = GC->SelectedItem() == ::Item::Nothing;
    // Without emptyPose the texture is requested for an empty slot too, so the controller decides
    // what is shown there.
    std::shared_ptr<Texture> tex = empty && emptyPose ? nullptr : GC->ItemTexture(GC->SelectedItem());
    // Rebuilt only when the picture changes.
    if (shownOnce_ && tex == shownTexture_) return;
    shownOnce_ = true;
    shownTexture_ = tex;
    Item->sprite = tex ? Sprite::Create(tex, Vector2(0.5f, 0.5f), 100.0f) : nullptr;
}
