/*
 * OnEnable passes three controls to the selection keeper, or selects the desktop dummy directly
 * when there is no keeper. Update watches for the cancel button and swaps this page for the `back`
 * page.
 */
#include "src/menus/MenuController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Selectable.h"
#include "src/common/InputNames.h"

using namespace engine;

void MenuController::Reflect(TypeBuilder<MenuController>& t) {
    VORTELAK_FIELDS(t, uiController, dummyButtonPC, firstButton, dummyButtonElse, back);
}

void MenuController::OnEnable() {
    if (uiController)
        uiController->SwitchMenu(dummyButtonPC.get(), firstButton.get(), dummyButtonElse.get());
    else if (dummyButtonPC)
        dummyButtonPC->Select();
}

void MenuController::Update() {
    // Without a `back` page the press does nothing, so this page does not close with nothing to
    // replace it.
    if (Input::GetButtonDown(Buttons::Cancel) && back) {
        back->SetActive(true);
        gameObject().SetActive(false);
    }
}

VORTELAK_COMPONENT(MenuController);
