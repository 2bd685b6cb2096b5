#pragma once
// A menu page with a back key: when the page opens it hands its buttons to the selection keeper,
// which parks the keyboard selection on the page's dummy; "Cancel" (Escape, the pad's B) goes back to
// the `back` page.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/common/MenuSelectionLink.h"

namespace engine {
class Selectable;
}

class MenuController : public engine::Behaviour {
public:
    /// The selection keeper; without one the page parks the selection on its dummy itself.
    engine::Ref<MenuSelectionLink> uiController;
    /// Where the selection rests on desktop until a direction key moves it to a real button.
    engine::Ref<engine::Selectable> dummyButtonPC;
    engine::Ref<engine::Selectable> firstButton;
    engine::Ref<engine::Selectable> dummyButtonElse;
    /// The page "Cancel" returns to.
    engine::Ref<engine::GameObject> back;

    static void Reflect(engine::TypeBuilder<MenuController>& t);

    void OnEnable() override;
    void Update() override;
};
