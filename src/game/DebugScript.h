#pragma once
// Optional frame-rate cap set from scene data.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class DebugScript : public engine::Behaviour {
public:
    bool limitFramerate = false;
    /// Frames per second when limited.
    int framerate = 60;

    static void Reflect(engine::TypeBuilder<DebugScript>& t);
    void Start() override;
};
