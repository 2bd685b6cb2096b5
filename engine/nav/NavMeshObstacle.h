#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {

class NavMeshSystem;

/// A box (local `center` and `size`, scaled and turned about Y with its object) cut out of the
/// navigation mesh while the object is active and the component enabled. Only carving obstacles
/// change paths: there is no local avoidance, so `carving` false means no effect at all.
class NavMeshObstacle : public Behaviour {
public:
    Vector3 center{0};
    Vector3 size{1, 1, 1};
    bool carving = true;

    ~NavMeshObstacle() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<NavMeshObstacle>& t);

private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;
    std::vector<unsigned int> refs_; // tile-cache boxes it is carved as, empty when not carved
    Vector3 carvedCenter_{0}, carvedHalf_{0};
    float carvedYaw_ = 0;
    bool carveFailureLogged_ = false; // a failing carve is retried every frame but told once
};

} // namespace engine
