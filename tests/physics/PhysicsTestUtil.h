#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace test {

/// An engine with a quiet log, stepped in whole fixed steps.
struct World {
    engine::Engine e;
    World() { engine::Log::SetEcho(false); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Step(engine::Time::kFixedDelta);
    }
    engine::GameObject* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size, int layer = 0,
                            bool trigger = false) {
        engine::GameObject* go = e.CreateObject(name);
        go->layer = layer;
        go->transform().SetPosition(pos);
        auto* b = go->AddComponent<engine::BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return go;
    }
};

/// Writes every trigger moment it gets as "Enter:Other", "Stay:Other" or "Exit:Other".
class TriggerLog : public engine::Behaviour {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(engine::Collider& o) override { events.push_back("Enter:" + o.gameObject().name); }
    void OnTriggerStay(engine::Collider& o) override { events.push_back("Stay:" + o.gameObject().name); }
    void OnTriggerExit(engine::Collider& o) override { events.push_back("Exit:" + o.gameObject().name); }
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& s : events) n += s == e;
        return n;
    }
    /// The sequence with runs of equal events folded: "Enter:A Stay:A Exit:A".
    std::string Folded() const {
        std::string out, last;
        for (auto& s : events)
            if (s != last) {
                out += (out.empty() ? "" : " ") + s;
                last = s;
            }
        return out;
    }
};

} // namespace test
