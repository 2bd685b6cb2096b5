/*
 * Gives order tests a component whose engine calls are noted as "label.Method", so the
 * interleaving of several objects can be compared with one expected sequence. The optional hooks
 * let a test act from inside a call, and they run after that call's own entry is written, so
 * entries they cause come later.
 */
#pragma once
// A behaviour that writes every moment it gets into a shared list, for order tests.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

#include <string>
#include <vector>

namespace vtest {

// Being an inline function with a local static, it yields the same list in every source file that
// includes it. Entries stay until a test clears them.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    std::string label = "r";
    // Hooks may stay empty; each is tested before use because calling an empty std::function
    // throws.
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onDestroy;

    void Awake() override {
        Journal().push_back(label + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override {
        Journal().push_back(label + ".Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { Journal().push_back(label + ".FixedUpdate"); }
    void Update() override {
        Journal().push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override {
        Journal().push_back(label + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }

    static void Reflect(engine::TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
};

} // namespace vtest
