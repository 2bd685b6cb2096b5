/*
 * Keeps Registry<Light> in step with the component's state: enabling adds a light, and both
 * disabling and destruction remove it.
 */
#include "engine/render/Light.h"

#include "engine/render/Registry.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range);
}

Light::~Light() { Registry<Light>::Remove(this); }

void Light::EngineEnable() {
    Registry<Light>::Add(this);
    Component::EngineEnable();
}

void Light::EngineDisable(bool objectDeactivated) {
    Registry<Light>::Remove(this);
    Component::EngineDisable(objectDeactivated);
}

const std::vector<Light*>& Light::allLights() { return Registry<Light>::items(); }

Light* Light::mainDirectional() {
    // The strict comparison keeps the earlier light on a tie: directional intensities 1, 2, 2 pick
    // the second. Lights awaiting destruction are passed over.
    Light* best = nullptr;
    for (Light* l : Registry<Light>::items())
        if (l->type == LightType::Directional && !l->destroyPending() &&
            (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

VORTELAK_COMPONENT(Light);

} // namespace engine
