#pragma once
// A school-sized test map for the character benchmarks: a 300 x 300 floor and 150 wall boxes
// scattered by a fixed seed, none across the straight lane along z = 150 (z 140 to 160).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

#include <string>

namespace benchsupport {

/// Adds the floor and the walls to `e`; reseeds the random stream with 42.
inline void AddWallField(engine::Engine& e) {
    using namespace engine;
    GameObject* floor = e.CreateObject("Floor");
    floor->isStatic = true;
    floor->transform().SetPosition({150, -0.5f, 150});
    floor->AddComponent<BoxCollider>()->size = {300, 1, 300};
    Random::Seed(42);
    for (int i = 0; i < 150; ++i) {
        GameObject* w = e.CreateObject("Wall" + std::to_string(i));
        w->isStatic = true;
        const bool alongX = i % 2 == 0;
        const float len = Random::Range(5.0f, 30.0f);
        float z = Random::Range(0.0f, 300.0f);
        if (z > 140 && z < 160) z += 30; // keeps the lane clear
        w->transform().SetPosition({Random::Range(0.0f, 300.0f), 2, z});
        w->AddComponent<BoxCollider>()->size = alongX ? Vector3(len, 4, 0.4f) : Vector3(0.4f, 4, len);
    }
}

} // namespace benchsupport
