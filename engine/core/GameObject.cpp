/*
 * Keeps an object's effective activity in step with its parents, attaches components and looks up
 * active objects. The cached activeInHierarchy_ is the object's own switch combined with its
 * parent's state; SetActive and OnParentChanged both recompute it through UpdateHierarchyActivity,
 * which carries a change to components and then down the tree. Both ways of adding a component end
 * in AttachComponent, and the tag searches share one list of active objects.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

GameObject::~GameObject() {
    // Components go before the transform; each unregisters itself.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    const Transform* p = transform_.parent();
    // A root has no parent to switch it off, so it counts as being under an active one.
    UpdateHierarchyActivity(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateHierarchyActivity(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    // An unchanged result ends the walk here: when a parent goes on, a child that is itself
    // switched off stays inactive and its whole subtree is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: a moment may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshState(!now);
    // Walks a copy of the child list, so callbacks that add or reparent children do not disturb
    // the loop.
    const auto kids = transform_.children();
    for (Transform* c : kids) c->gameObject().UpdateHierarchyActivity(now);
}

void GameObject::OnParentChanged() {
    const Transform* p = transform_.parent();
    UpdateHierarchyActivity(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::Wake() {
    // Set before the refresh, since this flag is what permits lifecycle calls.
    live_ = true;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshState(false);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
    if (!c) return nullptr;
    Component* raw = c.get();
    // The owner link comes first, so the component can reach its object during the registration
    // and refresh below.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (!template_) {
        if (auto* b = dynamic_cast<Behaviour*>(raw))
            if (Engine* e = Engine::Get()) e->RegisterBehaviour(b);
        raw->RefreshState(false);
    }
    return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t || !t->create) {
        Log::Error("Unknown component type \"" + std::string(typeName) + "\" on object \"" + name +
                   "\": check the type name or register the class.");
        return nullptr;
    }
    return AttachComponent(t->create());
}

static void CollectActive(std::vector<GameObject*>& out) {
    for (GameObject* go : AllObjects(false)) out.push_back(go);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    const size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        // For "Root/Child/Leaf" this is 4, giving root "Root" and the rest "Child/Leaf". "/Door"
        // leaves no second slash, so only root objects are compared.
        const size_t s2 = path.find('/');
        const std::string root(path.substr(0, s2));
        for (Scene* sc : e->liveScenes()) {
            for (GameObject* r : sc->roots()) {
                if (r->name != root) continue;
                if (s2 == std::string_view::npos) return r->activeInHierarchy() ? r : nullptr;
                Transform* t = r->transform().Find(path.substr(s2 + 1));
                // Without an active match below this root, the search goes on to other roots of
                // the same name.
                if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
            }
        }
        return nullptr;
    }
    std::vector<GameObject*> all;
    CollectActive(all);
    for (GameObject* go : all)
        if (go->name == nameOrPath) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> all;
    CollectActive(all);
    for (GameObject* go : all)
        if (go->tag == tag) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> all, out;
    CollectActive(all);
    for (GameObject* go : all)
        if (go->tag == tag) out.push_back(go);
    return out;
}

} // namespace engine
