#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// A loaded scene: owns its objects. The engine keeps the active scene, the persistent scene (objects
/// kept across loads) and the template store (prefabs, never updated).
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// Every object, roots and children, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    /// Objects without a parent, in creation order.
    std::vector<GameObject*> roots() const;
    /// Root object by name (active or not), or null.
    GameObject* FindRoot(const std::string& name) const;

    /// Scene-wide settings from the scene file (render, physics and navigation sections).
    nlohmann::json settings = nlohmann::json::object();

private:
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

} // namespace engine
