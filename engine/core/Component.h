#pragma once
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

/// Something attached to a game object. Lifecycle: Awake once when the object is first active (even
/// if disabled), OnEnable/OnDisable on every change of "active in hierarchy and enabled", OnDestroy
/// when destroyed (if it ever woke).
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(const std::string& tag) const;

    /// Whether the component itself is switched on (its object may still be inactive).
    bool enabled() const { return enabled_; }
    /// Switches the component on or off; OnEnable/OnDisable follow when its object is active.
    void SetEnabled(bool on);
    /// True while the object is active in the hierarchy and the component enabled.
    bool isActiveAndEnabled() const { return enabledCalled_; }
    /// True once Destroy has been asked for this component or its object.
    bool destroyPending() const { return destroyPending_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;

    /// The registered type of this component, or null for unregistered ones.
    const TypeInfo* typeInfo() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;
    /// Engine-side hooks around OnEnable/OnDisable; `objectDeactivated` tells a deactivation from a
    /// disable. Overrides call the base version, which makes the guarded call.
    virtual void EngineEnable();
    virtual void EngineDisable(bool objectDeactivated);
    /// OnEnable/OnDisable through the guard (a throw is logged and disables this component).
    void GuardedOnEnable();
    void GuardedOnDisable();

private:
    friend class GameObject;
    friend class Engine;
    void RefreshState(bool objectDeactivated);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool destroyPending_ = false;
};

} // namespace engine

#include "engine/core/GameObject.h"
