/*
 * Runs a state machine that chooses sprite frames. Rebuild turns the controller JSON into states,
 * transitions and parameters and enters the entry state. Update then advances stateTime_, follows
 * transitions whose conditions hold, and Show passes the current frame to a SpriteRenderer. States
 * are known by name and looked up through Find, so states have to be read before the transitions
 * that lead to them.
 */
#include "engine/render/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFile.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("unscaledTime", &Animator::unscaledTime);
}

void Animator::Awake() { Rebuild(); }

void Animator::Rebuild() {
    states_.clear();
    transitions_.clear();
    bools_.clear();
    triggers_.clear();
    triggerCounts_.clear();
    current_.clear();
    // Set before the early returns below, so a controller that cannot be read is not tried again
    // in every Update.
    built_ = true;
    JsonWhere where{"animator controller of " + name(), ""};
    if (controller.is_string()) {
        // A named controller: content/animators/NAME.json.
        const std::string file = controller.get<std::string>();
        where.file = "animators/" + file + ".json";
        // The name becomes part of a path, so it is checked before the file is opened.
        if (!SceneFile::IsSafeName(file)) {
            Log::Error("Animator on " + name() + ": controller name \"" + file +
                       "\" must be a plain file name.");
            return;
        }
        auto doc = SceneFile::ReadJson(Paths::content + "/animators/" + file + ".json");
        if (!doc) return;
        // The document replaces the name in the field, so a later Rebuild uses this object and
        // does not open the file again.
        controller = *doc;
    }
    const auto& c = controller;
    if (!c.is_object()) {
        Log::Error("Animator on " + name() + ": \"controller\" must be an object; the animator stays still.");
        return;
    }
    if (c.contains("parameters") && c["parameters"].is_object()) {
        for (auto& [k, v] : c["parameters"].items()) {
            const std::string kind = v.is_string() ? v.get<std::string>() : "";
            // Just the word "trigger" makes a trigger. Everything else becomes a bool that starts
            // false, unless the value is itself a boolean: "Walk": true starts true.
            if (kind == "trigger")
                triggers_[k] = false;
            else
                bools_[k] = v.is_boolean() ? v.get<bool>() : false;
        }
    }
    if (c.contains("states") && c["states"].is_array()) {
        for (auto& s : c["states"]) {
            where.path = "states";
            // The name is read straight into where.path, which is then extended so that messages
            // about the other fields point at this state.
            if (!s.is_object() || !JsonRead(s, "name", where.path, where)) continue;
            State st;
            st.name = where.path;
            where.path = "states/" + st.name;
            st.fps = JsonGet(s, "fps", 8.0f, where);
            st.loop = JsonGet(s, "loop", true, where);
            if (s.contains("frames") && s["frames"].is_array())
                for (auto& f : s["frames"])
                    if (f.is_string())
                        if (auto sp = Assets::Load<Sprite>(f.get<std::string>())) st.frames.push_back(sp);
            if (s.contains("offset")) {
                ReadContext ctx;
                st.hasOffset = FieldTraits<Vector3>::Read(st.offset, s["offset"], ctx);
            }
            states_.push_back(std::move(st));
        }
    }
    if (c.contains("transitions") && c["transitions"].is_array()) {
        for (auto& t : c["transitions"]) {
            if (!t.is_object()) continue;
            Transition tr;
            where.path = "transitions";
            tr.from = JsonGet(t, "from", "*", where);
            tr.to = JsonGet(t, "to", "", where);
            tr.trigger = JsonGet(t, "trigger", "", where);
            tr.exitTime = JsonGet(t, "exitTime", -1.0f, where);
            // A condition that is not a boolean counts as false, so it asks for the parameter to
            // be false.
            if (t.contains("when") && t["when"].is_object())
                for (auto& [k, v] : t["when"].items()) tr.when[k] = v.is_boolean() && v.get<bool>();
            if (!Find(tr.to)) {
                Log::Error("Animator on " + name() + ": transition to unknown state \"" + tr.to +
                           "\" (skipped).");
                continue;
            }
            transitions_.push_back(std::move(tr));
        }
    }
    // Enter adds state offsets to this position, so it has to be taken before the entry state
    // moves the object.
    baseLocalPosition_ = transform().localPosition();
    where.path.clear();
    // Without an "entry" the first state listed is used; with no states at all the name is empty
    // and nothing is entered.
    const std::string entry =
        JsonGet(c, "entry", states_.empty() ? std::string() : states_.front().name, where);
    if (Find(entry)) Enter(entry);
}

// The pointer leads into states_ and is valid until the next Rebuild clears that list.
const Animator::State* Animator::Find(const std::string& n) const {
    for (auto& s : states_)
        if (s.name == n) return &s;
    return nullptr;
}

void Animator::SetBool(const std::string& n, bool v) {
    auto it = bools_.find(n);
    if (it == bools_.end()) {
        Log::Warning("Animator on " + name() + " has no bool parameter \"" + n + "\".");
        bools_[n] = v; // remembered, so the warning comes once
        return;
    }
    it->second = v;
}

// An unknown parameter reads as false, so a condition asking for false also holds for a name that
// was not declared.
bool Animator::GetBool(const std::string& n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}

// Undeclared names are accepted without a warning. Setting a trigger twice before it is used still
// allows one transition, though the count rises by two.
void Animator::SetTrigger(const std::string& n) {
    triggers_[n] = true;
    ++triggerCounts_[n];
}

int Animator::TriggerCount(const std::string& n) const {
    auto it = triggerCounts_.find(n);
    return it == triggerCounts_.end() ? 0 : it->second;
}
void Animator::ResetTrigger(const std::string& n) { triggers_[n] = false; }

// The position is set from the base and not from the last state, so offsets do not add up: with a
// base y of 1, an offset of -0.1 gives 0.9 and the next plain state gives 1 again. Local movement
// made elsewhere is overwritten.
void Animator::Enter(const std::string& n) {
    current_ = n;
    stateTime_ = 0;
    const State* s = Find(n);
    if (s && s->hasOffset)
        transform().SetLocalPosition(baseLocalPosition_ + s->offset);
    else if (s)
        transform().SetLocalPosition(baseLocalPosition_);
    Show();
}

// The list order is the priority: the first transition that passes is taken. A trigger is cleared
// just when its whole transition passes, so until then it waits for the other conditions.
bool Animator::TryTransitions() {
    const State* cur = Find(current_);
    for (auto& t : transitions_) {
        if (t.from != "*" && t.from != current_) continue;
        // Without this, a wildcard whose condition stays true would re-enter its state in every
        // update and hold it at its first frame. With a trigger, restarting the state is allowed.
        if (t.from == "*" && t.to == current_ && t.trigger.empty()) continue; // already there
        bool ok = true;
        for (auto& [k, v] : t.when)
            if (GetBool(k) != v) ok = false;
        if (!t.trigger.empty()) {
            auto it = triggers_.find(t.trigger);
            ok = ok && it != triggers_.end() && it->second;
        }
        // Four frames at 8 fps last 0.5 seconds, so exitTime 1 passes from 0.5 and exitTime 2 from
        // 1.0. A state without frames has length 0 and passes at once.
        if (t.exitTime >= 0 && cur) {
            const float length = cur->frames.empty() ? 0.0f : cur->frames.size() / std::max(cur->fps, 0.001f);
            ok = ok && stateTime_ >= t.exitTime * length;
        }
        if (!ok) continue;
        if (!t.trigger.empty()) triggers_[t.trigger] = false;
        Enter(t.to);
        return true;
    }
    return false;
}

void Animator::Update(float seconds) {
    if (!built_) Rebuild();
    // speed scales the exit times along with the frames. Enter sets the time back to 0, so what is
    // left of a long step is not carried into the next state.
    stateTime_ += seconds * speed;
    // A few hops at most, so a cycle of instant transitions cannot hang the frame.
    for (int i = 0; i < 4 && TryTransitions(); ++i) {
    }
    Show();
}

void Animator::Update() { Update(unscaledTime ? Time::unscaledDelta() : Time::delta()); }

std::shared_ptr<Sprite> Animator::currentFrame() const {
    const State* s = Find(current_);
    if (!s || s->frames.empty()) return nullptr;
    const size_t n = s->frames.size();
    // At 0.6 seconds and 8 fps this gives 4; with three frames a looping state shows frame 1, any
    // other stays on the last, 2.
    size_t i = static_cast<size_t>(std::floor(stateTime_ * s->fps));
    i = s->loop ? i % n : std::min(i, n - 1);
    return s->frames[i];
}

void Animator::Show() {
    std::shared_ptr<Sprite> frame = currentFrame();
    // A state without frames leaves the renderer's sprite as it was.
    if (!frame) return;
    auto* sr = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    if (sr) sr->sprite = std::move(frame);
}

VORTELAK_COMPONENT(Animator);

} // namespace engine
