#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;
struct TypeInfo;

/// A named thing in a scene, with a transform and components. Owned by its scene.
class GameObject : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    /// Never moves: its solid colliders go into the navigation mesh and batched drawing.
    bool isStatic = false;

    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switches the object on or off; components below get OnEnable/OnDisable as their state changes.
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    /// True once Destroy was asked for this object (it still answers until the end of the frame).
    bool destroyPending() const { return destroyPending_; }
    /// True for prefab templates, which never wake or update.
    bool isTemplate() const { return template_; }

    /// Adds a component of type T and returns it (it wakes at once if the object is active).
    template <class T> T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(std::unique_ptr<Component>(new T())));
    }
    /// Adds a component by its registered type name; null (and a logged error) when unknown.
    Component* AddComponent(std::string_view typeName);
    /// Adds an already-made component; used by the loaders.
    Component* AttachComponent(std::unique_ptr<Component> c);

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyPending())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First T on this object or below (depth first); inactive children only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// First T on this object or above.
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Active object by name, or by a path "Root/Child/Leaf" from a root object; null when none.
    static GameObject* Find(std::string_view nameOrPath);
    /// First active object with the tag, or null.
    static GameObject* FindWithTag(std::string_view tag);
    /// Every active object with the tag.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    void OnParentChanged();

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    explicit GameObject(std::string n) : name(std::move(n)), transform_(*this) {}
    void UpdateHierarchyActivity(bool parentActive);
    void Wake();
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool live_ = false; // lifecycle calls allowed (off while a scene or copy is being built)
    bool template_ = false;
    bool destroyPending_ = false;
    int freeSlot_ = -1; // place in the batch being freed, -1 outside one
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}

} // namespace engine
