#pragma once
// A small sprite animator: named states that show frames of sprites, bool parameters and triggers
// that move between states, as the characters and the hand need. Described in scene data:
//   "controller": {"entry": "Rest",
//     "parameters": {"Walk": "bool", "Open": "trigger"},
//     "states": [{"name": "Rest", "frames": ["HandRest"], "fps": 8, "loop": true,
//                 "offset": [0, -0.1, 0]}],               // optional local offset of the target
//     "transitions": [{"from": "*", "to": "Walk", "when": {"Walk": true}},
//                     {"from": "*", "to": "Open", "trigger": "Open"},
//                     {"from": "Open", "to": "Rest", "exitTime": 1.0}]}   // after the frames played once
// "controller" may also name a file: "Hand" reads content/animators/Hand.json.
// The animator drives the first SpriteRenderer on its object or below.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class SpriteRenderer;

class Animator : public Behaviour {
public:
    /// The state machine's description (see above); read when the animator wakes.
    nlohmann::json controller = nlohmann::json::object();
    /// Playback speed multiplier.
    float speed = 1.0f;
    /// Advance with real time instead of game time (animations that run while paused).
    bool unscaledTime = false;

    static void Reflect(TypeBuilder<Animator>& t);

    void Awake() override;
    void Update() override;

    /// Sets a bool parameter; unknown names are logged once and ignored.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    /// Sets a trigger: it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    /// Times the trigger was set since the controller was read (diagnostics and tests).
    int TriggerCount(const std::string& name) const;
    /// Advances by `seconds` now; 0 applies the parameters and shows the current frame at once.
    void Update(float seconds);
    /// Name of the current state ("" before the controller is read).
    const std::string& currentState() const { return current_; }
    /// Seconds spent in the current state.
    float stateTime() const { return stateTime_; }
    /// The frame the current state shows now (null before the controller is read or without frames),
    /// for drawings that are not a SpriteRenderer, such as an interface image.
    std::shared_ptr<Sprite> currentFrame() const;
    /// Re-reads `controller` (after code changed it) and starts at the entry state.
    void Rebuild();

private:
    struct State {
        std::string name;
        std::vector<std::shared_ptr<Sprite>> frames;
        float fps = 8;
        bool loop = true;
        bool hasOffset = false;
        Vector3 offset{0, 0, 0};
    };
    struct Transition {
        std::string from, to, trigger;
        std::map<std::string, bool> when;
        float exitTime = -1; // fraction of the state's frames played; < 0 none
    };
    const State* Find(const std::string& name) const;
    void Enter(const std::string& name);
    void Show();
    bool TryTransitions();

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> triggerCounts_;
    std::string current_;
    float stateTime_ = 0;
    Vector3 baseLocalPosition_{0, 0, 0};
    bool built_ = false;
};

} // namespace engine
