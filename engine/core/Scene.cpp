#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

// Out of line: the object list needs GameObject whole, which this header leaves out.
Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Children first, so that no transform outlives its parent's bookkeeping.
    while (!objects_.empty()) objects_.pop_back();
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (auto& o : objects_)
        if (!o->transform().parent() && o->name == name) return o.get();
    return nullptr;
}

} // namespace engine
