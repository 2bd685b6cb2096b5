#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <vector>

namespace engine {

enum class LightType { Directional, Point };

/// A light: directional (shines along its object's forward) or point (falls off to 0 at `range`).
class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    /// Point lights only: distance in units where the light has faded out.
    float range = 10;

    static void Reflect(TypeBuilder<Light>& t);
    /// Every enabled light on an active object.
    static const std::vector<Light*>& allLights();
    /// The brightest enabled directional light, or null.
    static Light* mainDirectional();

    ~Light() override;

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;
};

} // namespace engine

VORTELAK_ENUM(engine::LightType, "Directional", "Point")
