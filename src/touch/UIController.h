#pragma once
// Keeps a menu's keyboard selection parked on a dummy control, so that no real menu button keeps the
// focus highlight; pointer clicks work as usual. Parks it when enabled and when a menu page switches,
// and every frame while control is on.
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/common/MenuSelectionLink.h"

class CursorControllerScript;

class UIController : public MenuSelectionLink {
public:
    /// Frees the cursor before the first frame when `unlockOnStart` is set.
    engine::Ref<CursorControllerScript> cc;
    bool unlockOnStart = false;
    /// While set, the dummy takes the selection back every frame.
    bool uiControlEnabled = false;
    /// The control that receives the parked selection.
    engine::Ref<engine::Selectable> dummyButtonPC;

    static void Reflect(engine::TypeBuilder<UIController>& t);

    /// A menu page was enabled: selects `dummyButtonPC`, then runs the per-frame step once.
    void SwitchMenu();
    /// A menu page hands over its dummy (kept when null; the other two are not used here), then
    /// SwitchMenu().
    void SwitchMenu(engine::Selectable* dummyButtonPC, engine::Selectable* firstButton,
                    engine::Selectable* dummyButtonElse) override;
    void EnableControl() { uiControlEnabled = true; }
    void DisableControl() { uiControlEnabled = false; }
    /// Selects `dummyButtonPC` (nothing when it is missing).
    void SelectDummy();

    void Start() override;
    void OnEnable() override;
    void Update() override;
};
