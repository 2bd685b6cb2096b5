#pragma once
// The menu selection keeper as a menu page sees it: the page hands over its buttons when it opens,
// and the keeper parks the keyboard selection on the dummy. The keeper's folder may stand above the
// menus; whichever class keeps the selection implements this.
#include "engine/core/Behaviour.h"

namespace engine {
class Selectable;
}

class MenuSelectionLink : public engine::Behaviour {
public:
    /// Takes the page's dummy (the selection's parking place on desktop), its first real button and
    /// its dummy for other platforms (any may be null), then switches to the page.
    virtual void SwitchMenu(engine::Selectable* dummyButtonPC, engine::Selectable* firstButton,
                            engine::Selectable* dummyButtonElse) = 0;
};
