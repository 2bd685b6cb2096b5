#pragma once
// Animator parameters (bools and triggers) for the hand until the engine has an animation module:
// it keeps the state the hand's clips would read, so the behaviour logic is complete and testable.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

#include <map>
#include <set>
#include <string>

class AnimatorParams : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<AnimatorParams>&) {}

    /// Sets a bool parameter.
    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    /// A bool parameter; false when never set.
    bool GetBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    /// Arms a trigger; it stays armed until the state machine (or ResetTrigger) consumes it.
    void SetTrigger(const std::string& name) {
        triggers_.insert(name);
        ++triggerCounts_[name];
    }
    void ResetTrigger(const std::string& name) { triggers_.erase(name); }
    bool IsTriggerArmed(const std::string& name) const { return triggers_.count(name) != 0; }
    /// How often a trigger was set since creation (tests, diagnostics).
    int TriggerCount(const std::string& name) const {
        auto it = triggerCounts_.find(name);
        return it == triggerCounts_.end() ? 0 : it->second;
    }
    /// Evaluates the state now by `seconds` (0: show the new parameters this frame).
    void Evaluate(float seconds) {
        (void)seconds;
        ++evaluations_;
    }
    int evaluations() const { return evaluations_; }

private:
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::map<std::string, int> triggerCounts_;
    int evaluations_ = 0;
};
