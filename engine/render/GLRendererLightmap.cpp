// Baked lamps: the static point lights of the frame (on static objects, never seen changing) are
// compared with those in the lightmap; a change, or a new merge of the batch, bakes the merged static
// geometry again and uploads the atlas and the second UV set. A baked lamp that changed is lit per
// pixel from then on, so a flickering lamp costs one more bake and no more.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <epoxy/gl.h>

namespace engine {

void GLRenderer::UpdateLightmap() {
    // The static lights of this frame: on static objects, never seen changing.
    std::vector<StaticLight> current;
    if (lightmapsEnabled_)
        for (const PointLight& l : frameLights_)
            if (l.source->gameObject().isStatic && !demotedLights_.count(l.source))
                current.push_back({l.source, {l.position, l.range, l.color}});
    auto byLight = [](const StaticLight& a, const StaticLight& b) { return a.light < b.light; };
    std::sort(current.begin(), current.end(), byLight);
    auto same = [](const StaticLight& a, const StaticLight& b) {
        return a.light == b.light && a.value.position == b.value.position && a.value.range == b.value.range &&
               a.value.color == b.value.color;
    };
    const bool lightsChanged =
        !std::equal(current.begin(), current.end(), bakedLights_.begin(), bakedLights_.end(), same);
    if (lightsChanged && !lightmapDirty_ && lightmapBatchVersion_ == batch_.version()) {
        // A baked light moved, changed or went out: whatever changed once may change again, so it is
        // lit per pixel from now on. Lights that only arrived are baked with the rest.
        for (const StaticLight& old : bakedLights_) {
            auto it = std::lower_bound(current.begin(), current.end(), old, byLight);
            if (it == current.end() || it->light != old.light || !same(*it, old))
                demotedLights_.insert(old.light);
        }
        current.erase(std::remove_if(current.begin(), current.end(),
                                     [&](const StaticLight& s) { return demotedLights_.count(s.light) > 0; }),
                      current.end());
    }
    if (lightsChanged || lightmapDirty_ || lightmapBatchVersion_ != batch_.version()) {
        lightmapDirty_ = false;
        lightmapBatchVersion_ = batch_.version();
        bakedLights_ = current;
        BakeLightmap();
    }
    // Only lights in a bake that took are skipped by lightmapped groups.
    if (!bakedLights_.empty())
        for (PointLight& l : frameLights_) {
            StaticLight key{l.source, {}};
            auto it = std::lower_bound(bakedLights_.begin(), bakedLights_.end(), key, byLight);
            l.baked = it != bakedLights_.end() && it->light == l.source;
        }
}

void GLRenderer::BakeLightmap() {
    groupLightmapped_.assign(batch_.groups().size(), 0);
    lightmap_.Clear();
    glBindVertexArray(batchVao_);
    glDisableVertexAttribArray(4);
    if (bakedLights_.empty()) {
        glBindVertexArray(0);
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    Lightmap::Ranges ranges;
    std::vector<int> rangeGroup;
    const auto& groups = batch_.groups();
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const Material& m = *groups[g].material;
        // Baked light has one side and one normal a triangle.
        if (m.unlit || m.doubleSided || !groups[g].flatNormals) continue;
        ranges.emplace_back(groups[g].firstIndex, groups[g].indexCount);
        rangeGroup.push_back(g);
    }
    std::vector<BakedLight> lights;
    for (const StaticLight& s : bakedLights_) lights.push_back(s.value);
    if (!lightmap_.Bake(batch_.vertices(), batch_.indices(), ranges, lights, lightmapSettings_)) {
        bakedLights_.clear(); // nothing took the light: every lamp stays per pixel
        glBindVertexArray(0);
        return;
    }
    for (size_t r = 0; r < ranges.size(); ++r)
        if (lightmap_.baked(r)) groupLightmapped_[rangeGroup[r]] = 1;
    glBindBuffer(GL_ARRAY_BUFFER, batchUv2Vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lightmap_.uv().size() * sizeof(Vector2)),
                 lightmap_.uv().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
    glBindTexture(GL_TEXTURE_2D, lightmapTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, lightmap_.width(), lightmap_.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, lightmap_.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindVertexArray(0);
    // The driver keeps both; a new renderer or a change bakes again from the batch.
    lightmap_.ReleaseTexels();
    ++bakeCount_;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    char line[200];
    std::snprintf(line, sizeof line,
                  "Lightmap: %zu static lights baked into %d x %d texels (%.2f units a texel) in %.0f ms",
                  bakedLights_.size(), lightmap_.width(), lightmap_.height(), lightmap_.texelSize(), ms);
    Log::Info(line);
}

} // namespace engine
