#include "src/world/PickupScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/common/AimRay.h"
#include "src/common/Items.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void PickupScript::Reflect(TypeBuilder<PickupScript>& t) { VORTELAK_REQUIRED_FIELDS(t, gc, player); }

void PickupScript::Update() {
    if (!Input::GetMouseButtonDown(0) || Time::timeScale == 0.0f) return;
    AimHit hit;
    if (!CastAimRay(hit)) return;
    // Only the pickup the ray meets answers: every pickup casts the same ray, and one judging the
    // reach from itself would hand out another pickup lying far off (or the same one twice).
    if (hit.object != &gameObject()) return;
    const Item id = Items::ForPickup(hit.object->name);
    if (id == Item::Nothing) return;
    if (!player || Distance(player->position(), transform().position()) >= kReach) return;
    // Without an inventory to take it the item stays in the world rather than vanish.
    if (!gc) return;
    hit.object->SetActive(false);
    gc->CollectItem(id);
}

VORTELAK_COMPONENT(PickupScript);
