/*
 * Copies an object and its children in two passes. CloneTree first builds the objects, transforms
 * and components, noting each original with its copy in the CopyContext; Clone then copies the
 * registered fields with that finished map at hand. Both Instantiate overloads choose a scene and
 * pass on to Clone, one of them with a position and rotation for the root.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {

GameObject* Engine::CloneTree(const GameObject* src, Scene& scene, Transform* parent, CopyContext& ctx,
                              std::vector<std::pair<const Component*, Component*>>& comps) {
    GameObject* dst = CreateObjectIn(scene, src->name, parent);
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->isStatic = src->isStatic;
    dst->activeSelf_ = src->activeSelf_;
    // Objects are built from the top down, so the parent's state is already settled here: an
    // active child under an inactive parent gets false.
    dst->activeInHierarchy_ = dst->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    Transform& t = dst->transform();
    t.SetLocalPosition(src->transform().localPosition());
    t.SetLocalRotation(src->transform().localRotation());
    t.SetLocalScale(src->transform().localScale());
    ctx.map[src] = dst;
    ctx.map[&src->transform()] = &t;
    for (auto& c : src->components_) {
        // A component about to be destroyed gets no copy and no entry in the map.
        if (c->destroyPending_) continue;
        const TypeInfo* type = c->typeInfo();
        // Without a registered factory only this component is left out; the rest of the tree is
        // still copied.
        if (!type || !type->create) {
            Log::Error("Cannot copy a component of object \"" + src->name +
                       "\": its class is not registered (add VORTELAK_COMPONENT).");
            continue;
        }
        auto made = type->create();
        // Written to the member before attaching, so the copy already has the original's flag when
        // AttachComponent receives it.
        made->enabled_ = c->enabled_;
        Component* nc = dst->AttachComponent(std::move(made));
        ctx.map[c.get()] = nc;
        comps.emplace_back(c.get(), nc);
    }
    for (Transform* child : src->transform().children())
        CloneTree(&child->gameObject(), scene, &t, ctx, comps);
    return dst;
}

GameObject* Engine::Clone(const GameObject* original, Scene& scene, Transform* parent, const Vector3* pos,
                          const Quaternion* rot) {
    if (!original) return nullptr;
    BeginBuild();
    CopyContext ctx;
    std::vector<std::pair<const Component*, Component*>> comps;
    GameObject* root = CloneTree(original, scene, parent, ctx, comps);
    // Applied after CloneTree has set the local values, which would otherwise overwrite it; null
    // keeps the copied placement.
    if (pos) root->transform().SetPosition(*pos);
    if (rot) root->transform().SetRotation(*rot);
    // Runs only once the whole tree exists, so a field of the first object can be matched to a
    // component created last. Copying inside CloneTree would meet a half-filled map.
    for (auto& [from, to] : comps)
        if (const TypeInfo* type = from->typeInfo())
            for (auto& f : type->fields) f.copy(*to, *from, ctx);
    EndBuild();
    return root;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    Engine* e = Engine::Get();
    if (!e || !original) return nullptr;
    // The parent's scene wins, so parent and copy share one; without a parent, or with one in no
    // scene, the active scene is used.
    Scene& s = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : e->activeScene();
    return e->Clone(original, s, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    Engine* e = Engine::Get();
    if (!e || !original) return nullptr;
    Scene& s = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : e->activeScene();
    return e->Clone(original, s, parent, nullptr, nullptr);
}

} // namespace engine
