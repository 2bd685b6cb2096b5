#pragma once
// Screen-space triangles that the interface hands to the renderer each frame.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Vertex2D {
    Vector2 position; ///< pixels, origin bottom-left
    Vector2 uv;       ///< texture coordinates, v = 0 at the top row of the image
    Color color;      ///< multiplied with the texture
};

struct DrawCmd2D {
    std::shared_ptr<Texture> texture; ///< null draws plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    glm::ivec4 clip{0, 0, -1, -1}; ///< x, y, w, h in pixels (origin bottom-left); w < 0: no clip
};

struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCmd2D> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    /// Adds a quad from `min` to `max` (pixels) with texture coordinates `uvMin`..`uvMax`.
    void AddQuad(const std::shared_ptr<Texture>& tex, Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax,
                 Color color, glm::ivec4 clip = {0, 0, -1, -1});
    /// Adds four corners in order bottom-left, bottom-right, top-right, top-left (rotated quads).
    void AddQuadCorners(const std::shared_ptr<Texture>& tex, const Vector2 corners[4], const Vector2 uvs[4],
                        Color color, glm::ivec4 clip = {0, 0, -1, -1});
    /// Adds `count` vertices made by AddQuadCorners before (a multiple of four, corners in its order),
    /// all with texture `tex` and `clip`: a copy of quads drawn on an earlier frame.
    void AddQuadVertices(const std::shared_ptr<Texture>& tex, const Vertex2D* v, size_t count,
                         glm::ivec4 clip = {0, 0, -1, -1});
};

} // namespace engine
