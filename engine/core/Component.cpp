/*
 * Turns changes of object activity and of the enabled switch into Awake, OnEnable and OnDisable
 * calls. SetEnabled leads to RefreshState, which compares the wanted state with the last one
 * reported and calls the virtual EngineEnable or EngineDisable, whose base versions make the
 * guarded call.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Reflection.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->tag == tag; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    RefreshState(false);
}

void Component::EngineEnable() { GuardedOnEnable(); }

void Component::EngineDisable(bool objectDeactivated) {
    (void)objectDeactivated;
    GuardedOnDisable();
}

void Component::GuardedOnEnable() {
    CallGuarded(*this, "OnEnable", [this] { OnEnable(); });
}
void Component::GuardedOnDisable() {
    CallGuarded(*this, "OnDisable", [this] { OnDisable(); });
}

const TypeInfo* Component::typeInfo() const { return TypeRegistry::Find(typeid(*this)); }

void Component::RefreshState(bool objectDeactivated) {
    // Templates and objects still being built stay silent; EndBuild sets live_ before waking a
    // batch.
    if (!gameObject_ || !gameObject_->live_ || gameObject_->template_) return;
    const bool active = gameObject_->activeInHierarchy() && !destroyPending_;
    if (active && !awoken_) {
        awoken_ = true;
        CallGuarded(*this, "Awake", [this] { Awake(); });
    }
    // Activity is read again because Awake may have deactivated the object.
    const bool effective = active && enabled_ && gameObject_->activeInHierarchy();
    if (effective && !enabledCalled_) {
        // Set before the call, so a nested refresh from OnEnable sees the new state.
        enabledCalled_ = true;
        EngineEnable();
    } else if (!effective && enabledCalled_) {
        enabledCalled_ = false;
        EngineDisable(objectDeactivated);
    }
}

} // namespace engine
