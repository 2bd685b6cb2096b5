/*
 * Enabling the object, switching a menu page and, while uiControlEnabled is set, each frame all
 * lead to SelectDummy. The overload with three arguments first swaps the dummy, then joins the
 * plain SwitchMenu.
 */
#include "src/touch/UIController.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Selectable.h"
#include "src/game/CursorControllerScript.h"

using namespace engine;

void UIController::Reflect(TypeBuilder<UIController>& t) {
    VORTELAK_FIELDS(t, cc, unlockOnStart, uiControlEnabled, dummyButtonPC);
    VORTELAK_METHODS(t, EnableControl, DisableControl, SelectDummy);
    // SwitchMenu is overloaded, so the cast has to pick the version without arguments; the bare
    // name would be ambiguous.
    t.method("SwitchMenu", static_cast<void (UIController::*)()>(&UIController::SwitchMenu));
}

void UIController::Start() {
    if (unlockOnStart)
        if (CursorControllerScript* c = cc.get()) c->UnlockCursor();
}

void UIController::OnEnable() {
    SelectDummy();
    Update();
}

void UIController::SwitchMenu() {
    SelectDummy();
    Update();
}

void UIController::SwitchMenu(Selectable* pageDummy, Selectable*, Selectable*) {
    if (pageDummy) dummyButtonPC.reset(pageDummy);
    SwitchMenu();
}

void UIController::Update() {
    if (uiControlEnabled) SelectDummy();
}

void UIController::SelectDummy() {
    if (Selectable* d = dummyButtonPC.get()) d->Select();
}

VORTELAK_COMPONENT(UIController);
