#include "src/menus/UiManager.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/common/PrefKeys.h"

#include <algorithm>

using namespace engine;

namespace {

// Screen pixels per unit of `t`'s parent space: a screen canvas's world units are pixels divided by
// its scale factor, and every level between multiplies in its own scale.
float ParentPixelsPerUnit(const Transform& t) {
    float scale = 1.0f;
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        if (const Canvas* c = p->gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
            return scale * c->scaleFactor();
        }
        scale *= p->localScale().y;
    }
    return scale;
}

// Raises `t` by `pixels` on screen. Interface elements move their anchored position, which the
// layout turns into the world position; anything else moves its local position.
void Lift(Transform& t, float pixels) {
    const float units = pixels / std::max(1e-4f, ParentPixelsPerUnit(t));
    if (auto* rect = t.gameObject().GetComponent<RectTransform>()) {
        rect->anchoredPosition.y += units;
    } else {
        Vector3 p = t.localPosition();
        p.y += units;
        t.SetLocalPosition(p);
    }
}

} // namespace

void UiManager::Reflect(TypeBuilder<UiManager>& t) {
    VORTELAK_REQUIRED_FIELDS(t, normScaler);
    VORTELAK_FIELDS(t, transforms);
}

bool UiManager::ReferenceResolutionFor(int uiSize, Vector2& resolution) {
    switch (uiSize) {
    case 1:
        resolution = {640, 480};
        return true;
    case 2:
        resolution = {800, 600};
        return true;
    case 3:
        resolution = {900, 720};
        return true;
    case 4:
        resolution = {1024, 720};
        return true;
    default:
        return false;
    }
}

int UiManager::LiftFor(int uiHeight, int screenHeight) {
    if (uiHeight == 2) return screenHeight / 4;
    if (uiHeight == 1) return screenHeight / 8;
    return 0;
}

void UiManager::ApplySize(int uiSize) {
    appliedSize_ = uiSize;
    if (!normScaler) return;
    Vector2 resolution;
    normScaler->referenceResolution =
        ReferenceResolutionFor(uiSize, resolution) ? resolution : ownResolution_;
}

void UiManager::Update() {
    if (const int uiSize = Prefs::GetInt(PrefKeys::UiSize, 0); uiSize != appliedSize_) ApplySize(uiSize);
}

void UiManager::Start() {
    const int uiHeight = Prefs::GetInt(PrefKeys::UiHeight, 0);
    if (normScaler) ownResolution_ = normScaler->referenceResolution;
    ApplySize(Prefs::GetInt(PrefKeys::UiSize, 0));
    const int lift = LiftFor(uiHeight, Screen::height());
    if (lift == 0) return;
    for (const Ref<Transform>& t : transforms)
        if (t) Lift(*t, static_cast<float>(lift));
}

VORTELAK_COMPONENT(UiManager);
