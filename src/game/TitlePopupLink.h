#pragma once
// A notebook's title pop-up as the controller sees it; the pop-ups' folder stands above this one.
#include "engine/core/Behaviour.h"

class TitlePopupLink : public engine::Behaviour {
public:
    /// Starts (or restarts) the shaking title pop-up.
    virtual void ShowVortelakPopup() = 0;
};
