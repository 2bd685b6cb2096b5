#pragma once
// A scene event for the moment a scene starts: calls its bound methods once, before the first frame,
// after every object of the scene has woken (so the targets are ready).
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ReflectFwd.h"

class OnAwakeTrigger : public engine::Behaviour {
public:
    /// The calls made when the scene starts.
    engine::Event<> onAwake;

    static void Reflect(engine::TypeBuilder<OnAwakeTrigger>& t);

    void Start() override;
};
