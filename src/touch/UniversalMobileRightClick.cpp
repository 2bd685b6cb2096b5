/*
 * A primary press here becomes a direct call of the target button's click event, with no pointer
 * event sent to that button.
 */
#include "src/touch/UniversalMobileRightClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"

using namespace engine;

void UniversalMobileRightClick::Reflect(TypeBuilder<UniversalMobileRightClick>& t) {
    VORTELAK_FIELDS(t, targetButton);
}

void UniversalMobileRightClick::OnPointerDown(const PointerEventData& e) {
    // A real right click on this control is ignored: only button 0 stands in for it.
    if (e.button != 0) return;
    Log::Info(gameObject().name + " butonuna mobilde basıldı -> Sağ tık aksiyonu tetiklendi!");
    if (Button* b = targetButton.get()) b->onClick.Invoke();
}

VORTELAK_COMPONENT(UniversalMobileRightClick);
