/*
 * Holds the material slots of a drawable and a cached answer to whether it is in view. Enabling
 * and disabling keep the shared registry up to date, and that list is what the render system
 * walks. The cached visibility carries the stamp of the views it was worked out for, so it lasts
 * until the next SetViews.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/Registry.h"

namespace engine {

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    t.field("materials", &Renderer::sharedMaterials).field("material", &Renderer::singleMaterial_);
}

Renderer::~Renderer() { Registry<Renderer>::Remove(this); }

void Renderer::Awake() {
    // The single material replaces slot 0 of the list and leaves the other slots alone.
    if (singleMaterial_) {
        if (sharedMaterials.empty())
            sharedMaterials.push_back(singleMaterial_);
        else
            sharedMaterials[0] = singleMaterial_;
        singleMaterial_.reset();
    }
}

void Renderer::EngineEnable() {
    Registry<Renderer>::Add(this);
    Component::EngineEnable();
}

void Renderer::EngineDisable(bool objectDeactivated) {
    Registry<Renderer>::Remove(this);
    // isVisible may still find its stamp current, and must then answer false.
    visible_ = false;
    Component::EngineDisable(objectDeactivated);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
}

Material* Renderer::material() {
    // Slot 0 keeps the copy alive and own_ only marks it. Once another material is put in the
    // slot, the next call clones that one.
    if (!sharedMaterials.empty() && sharedMaterials[0] && sharedMaterials[0].get() == own_) return own_;
    auto copy = (!sharedMaterials.empty() && sharedMaterials[0]) ? sharedMaterials[0]->Clone()
                                                                 : std::make_shared<Material>();
    // Read before the move below, which empties copy.
    own_ = copy.get();
    SetSharedMaterial(std::move(copy));
    return own_;
}

bool Renderer::WorldBounds(Vector3& mn, Vector3& mx) const {
    Vector3 a, b;
    if (!LocalBounds(a, b)) return false;
    TransformBox(transform().localToWorldMatrix(), a, b, mn, mx);
    return true;
}

bool Renderer::isVisible() const {
    // Worked out at most once per set of views, so moving the object later in the frame does not
    // change the answer.
    if (visibleViews_ != RenderSystem::viewsStamp()) {
        visible_ = isActiveAndEnabled() && RenderSystem::SeenByViews(*this); // a hidden one is not drawn
        visibleViews_ = RenderSystem::viewsStamp();
    }
    return visible_;
}

void Renderer::SetVisible(bool v) {
    visible_ = v;
    // Marks the answer as current, so isVisible returns v without testing again. SetViews must
    // therefore run first, as in UpdateVisibility.
    visibleViews_ = RenderSystem::viewsStamp();
}

const std::vector<Renderer*>& Renderer::allRenderers() { return Registry<Renderer>::items(); }

uint64_t Renderer::allRenderersVersion() { return Registry<Renderer>::version(); }

VORTELAK_COMPONENT(Renderer);

} // namespace engine
