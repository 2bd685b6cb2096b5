/*
 * Ties an obstacle component to the running navigation system: enabling registers it, while
 * disabling or destroying it takes it out again through `system_`, which stays null as long as it
 * is unregistered.
 */
#include "engine/nav/NavMeshObstacle.h"

#include "engine/nav/NavMeshSystem.h"

namespace engine {

VORTELAK_COMPONENT(NavMeshObstacle);

NavMeshObstacle::~NavMeshObstacle() {
    if (system_) system_->RemoveObstacle(*this);
}

void NavMeshObstacle::OnEnable() {
    if (NavMeshSystem* s = NavMeshSystem::Current()) s->AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (system_) system_->RemoveObstacle(*this);
}

void NavMeshObstacle::Reflect(TypeBuilder<NavMeshObstacle>& t) {
    t.field("center", &NavMeshObstacle::center)
        .field("size", &NavMeshObstacle::size)
        .field("carving", &NavMeshObstacle::carving);
}

} // namespace engine
