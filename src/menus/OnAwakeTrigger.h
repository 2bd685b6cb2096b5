#pragma once
// A scene event for the moment an object comes on: calls its bound methods each time it is enabled,
// the first time as its scene starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectFwd.h"

class OnAwakeTrigger : public engine::Behaviour {
public:
    /// The calls made each time this behaviour is enabled.
    engine::Event<> OnEnableEvent;

    static void Reflect(engine::TypeBuilder<OnAwakeTrigger>& t);

    void OnEnable() override;
};
