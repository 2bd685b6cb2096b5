#pragma once
// Scene-wide look: ambient light, fog and sky. Read from a scene's settings["render"] when it loads;
// game code changes the values at run time.
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    /// Sky drawn behind everything by cameras that clear to the sky: its colour, and its texture (a
    /// panorama, u around, v from top to bottom) when it has one. Null: the camera's background colour.
    static inline std::shared_ptr<Material> skybox;

    /// Puts every value back to the defaults (each scene starts from them).
    static void Reset();
    /// Applies a scene's "render" section: {"ambientLight": [r,g,b,a], "fog": bool, "fogColor",
    /// "fogMode": "Linear"|"Exponential"|"ExponentialSquared", "fogDensity", "fogStartDistance",
    /// "fogEndDistance", "skybox": material name or object}. Bad entries are listed in `error` and skipped.
    static void Apply(const nlohmann::json& section, std::string& error);
};

} // namespace engine

VORTELAK_ENUM(engine::FogMode, "Linear", "Exponential", "ExponentialSquared")
