/*
 * Resets the shared static look of the scene and lays values from JSON over it. Apply writes only
 * the keys it finds, so Reset has to run first or values of the previous scene stay in force. A
 * bad entry does not end the reading: the problems are joined with "; " into one message.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

void RenderSettings::Reset() {
    // The same values as the initialisers in the header, which hold until the first Reset; change
    // both together.
    ambientLight = Color(0.21f, 0.23f, 0.26f, 1);
    fog = false;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1);
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    skybox.reset();
}

void RenderSettings::Apply(const nlohmann::json& s, std::string& error) {
    auto fail = [&](const std::string& what) {
        if (!error.empty()) error += "; ";
        error += what;
    };
    if (!s.is_object()) {
        fail("the render section must be a JSON object");
        return;
    }
    ReadContext ctx;
    for (auto& [key, v] : s.items()) {
        bool ok = true;
        if (key == "ambientLight")
            ok = FieldTraits<Color>::Read(ambientLight, v, ctx);
        else if (key == "fog")
            ok = FieldTraits<bool>::Read(fog, v, ctx);
        else if (key == "fogColor")
            ok = FieldTraits<Color>::Read(fogColor, v, ctx);
        else if (key == "fogMode")
            ok = FieldTraits<FogMode>::Read(fogMode, v, ctx);
        else if (key == "fogDensity")
            ok = FieldTraits<float>::Read(fogDensity, v, ctx);
        else if (key == "fogStartDistance")
            ok = FieldTraits<float>::Read(fogStartDistance, v, ctx);
        else if (key == "fogEndDistance")
            ok = FieldTraits<float>::Read(fogEndDistance, v, ctx);
        else if (key == "skybox")
            ok = FieldTraits<std::shared_ptr<Material>>::Read(skybox, v, ctx);
        else {
            fail("unknown key \"" + key + "\"");
            continue;
        }
        if (!ok) fail("bad value for \"" + key + "\"");
    }
    // One context serves all the reads, so its error count is looked at once, after the loop.
    if (ctx.errors > 0) fail("the sky material could not be read");
}

} // namespace engine
