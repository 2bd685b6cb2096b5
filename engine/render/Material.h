#pragma once
// Surface looks: colour, texture, emission. Named materials live in content/materials/NAME.json (or
// the asset manifest); scene data may also give a material inline as an object.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Material {
public:
    static constexpr const char* kAssetType = "material";

    std::string name;
    Color color{1, 1, 1, 1};
    /// Null draws the colour alone.
    std::shared_ptr<Texture> mainTexture;
    Vector2 tiling{1, 1};
    Vector2 offset{0, 0};
    /// Adds `emissionColor` (rgb × a when a > 1 is used as an intensity) on top of the lit colour.
    bool emission = false;
    Color emissionColor{0, 0, 0, 1};
    /// Ignores lights (signs, lamps, the sky).
    bool unlit = false;
    /// Draws both faces.
    bool doubleSided = false;
    /// Alpha-blended and drawn after the solid geometry, far to near.
    bool transparent = false;
    /// Pixels whose alpha is below this are dropped (0: none).
    float alphaCutoff = 0;

    /// Switches emission on with `c` (the teacher's red glow is (2, 0, 0, 2)).
    void EnableEmission(const Color& c) {
        emission = true;
        emissionColor = c;
    }
    void DisableEmission() { emission = false; }
    /// The emitted rgb that the shader adds.
    Vector3 emissionRgb() const;
    /// A copy with its own values (Renderer::material() gives each renderer one).
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

    /// A material from its JSON description ({"color": [r,g,b,a], "texture": "tex_Name", "tiling": [u,v],
    /// "emission": [r,g,b,a] or false, "unlit", "doubleSided", "transparent", "alphaCutoff"}). Unknown
    /// keys and bad values are reported in `error`; the material is made anyway with defaults for them.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j, std::string& error);
    /// The shared named material: from the asset manifest (type "material", a JSON file) or
    /// Paths::content/materials/NAME.json, read once and cached. Null and a logged error when missing.
    static std::shared_ptr<Material> Find(const std::string& name);
    /// Forgets the cached named materials (tests, content reloads).
    static void ClearLibrary();
    /// A plain material of one colour.
    static std::shared_ptr<Material> Colored(const Color& c);
};

/// A material in scene data: a name ("mat_Wall" or {"asset": "mat_Wall"}), an inline object, or null.
template <> struct FieldTraits<std::shared_ptr<Material>, void> {
    static bool Read(std::shared_ptr<Material>& v, const json& j, ReadContext& ctx);
    static void Copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s, const CopyContext&) {
        d = s;
    }
};

} // namespace engine
