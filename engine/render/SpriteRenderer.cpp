#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.inherit<Renderer>()
        .field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
}

bool SpriteRenderer::LocalCorners(Vector3 out[4]) const {
    if (!sprite || !sprite->texture) return false;
    const Vector2 s = sprite->worldSize();
    if (s.x <= 0 || s.y <= 0) return false;
    float x0 = -sprite->pivot.x * s.x, x1 = x0 + s.x;
    float y0 = -sprite->pivot.y * s.y, y1 = y0 + s.y;
    // Flipping mirrors the corners about the pivot while each keeps its texture corner, so the
    // picture mirrors too (the quad is double-sided, the changed winding does not matter).
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    out[0] = Vector3(x0, y0, 0);
    out[1] = Vector3(x1, y0, 0);
    out[2] = Vector3(x1, y1, 0);
    out[3] = Vector3(x0, y1, 0);
    return true;
}

bool SpriteRenderer::LocalBounds(Vector3& mn, Vector3& mx) const {
    Vector3 c[4];
    if (!LocalCorners(c)) return false;
    mn = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])) - Vector3(0, 0, 0.01f);
    mx = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3])) + Vector3(0, 0, 0.01f);
    return true;
}

VORTELAK_COMPONENT(SpriteRenderer);

} // namespace engine
