#pragma once
// A window as the characters see it: the teacher (glitch style) and First Prize break windows they
// come close to; the window itself stands in a higher folder. WindowScript implements it.
#include "engine/core/Behaviour.h"

class WindowLink : public engine::Behaviour {
public:
    /// True once the window has been broken; it stays broken for the rest of the scene.
    virtual bool Broken() const = 0;
    /// Breaks the window (sound, broken panes, colliders off); does nothing when already broken.
    virtual void BreakWindow() = 0;
};
