#include "src/menus/UiScaleLive.h"

#include "engine/app/Prefs.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "src/common/PrefKeys.h"
#include "src/menus/UiManager.h"

using namespace engine;

void UiScaleLive::Reflect(TypeBuilder<UiScaleLive>& t) { VORTELAK_FIELDS(t, scalers); }

void UiScaleLive::Awake() {
    own_.clear();
    for (const Ref<CanvasScaler>& s : scalers) own_.push_back(s ? s->referenceResolution : Vector2(0, 0));
    Apply(Prefs::GetInt(PrefKeys::UiSize, 0));
}

void UiScaleLive::Update() {
    const int uiSize = Prefs::GetInt(PrefKeys::UiSize, 0);
    if (uiSize != applied_) Apply(uiSize);
}

void UiScaleLive::Apply(int uiSize) {
    applied_ = uiSize;
    Vector2 resolution;
    const bool sized = UiManager::ReferenceResolutionFor(uiSize, resolution);
    for (size_t i = 0; i < scalers.size() && i < own_.size(); ++i)
        if (CanvasScaler* s = scalers[i].get()) s->referenceResolution = sized ? resolution : own_[i];
}

VORTELAK_COMPONENT(UiScaleLive);
