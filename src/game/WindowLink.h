#pragma once
// A window as the characters see it: the teacher (glitch style) and First Prize break windows they
// come close to; the window itself stands in a higher folder. WindowScript implements it.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <vector>

class WindowLink : public engine::Behaviour {
public:
    ~WindowLink() override { Forget(); }

    /// Joins the list of windows; an override calls it first.
    void Awake() override {
        if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
    }
    void OnDestroy() override { Forget(); }

    /// True once the window has been broken; it stays broken for the rest of the scene.
    virtual bool Broken() const = 0;
    /// Breaks the window (sound, broken panes, colliders off); does nothing when already broken.
    virtual void BreakWindow() = 0;

    /// The windows on active objects, as a search by kind finds them (windows being destroyed left
    /// out). Kept as a list because characters look every frame, and a search of the whole school
    /// costs a quarter of a frame.
    static std::vector<WindowLink*> Active() {
        std::vector<WindowLink*> out;
        for (WindowLink* w : all_)
            if (w->gameObject().activeInHierarchy() && !w->destroyPending()) out.push_back(w);
        return out;
    }

private:
    void Forget() { all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end()); }

    // Only windows that woke, so each one has its object.
    static inline std::vector<WindowLink*> all_;
};
