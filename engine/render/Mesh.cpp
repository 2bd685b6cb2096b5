/*
 * Builds boxes, quads and checked triangle lists, and keeps each mesh's bounds and version
 * current. The builders fill the arrays and then call Touch(), as later edits must too, or the
 * bounds and version stay behind the data.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {
namespace {
// One face seen from outside: `r` points right and `u` up for a viewer looking along -n.
// Corners go bottom-left, bottom-right, top-right, top-left: counter-clockwise as seen.
void AddFace(Mesh& m, Vector3 c, Vector3 n, Vector3 u, float halfW, float halfH, Vector2 tiling) {
    // For the front face, n = -Z and u = Y, so r = Y × Z = +X.
    const Vector3 r = glm::cross(u, -n);
    // Taken before the corners are added, so the indices below point at this face's own four
    // vertices.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 p[4] = {c - r * halfW - u * halfH, c + r * halfW - u * halfH, c + r * halfW + u * halfH,
                          c - r * halfW + u * halfH};
    const Vector2 uv[4] = {{0, tiling.y}, {tiling.x, tiling.y}, {tiling.x, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) m.vertices.push_back(Vertex3D{p[i], n, uv[i], Color(1)});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
} // namespace

std::shared_ptr<Mesh> Mesh::Box(Vector3 size, Vector2 uvTiling, Vector3 center) {
    auto m = std::make_shared<Mesh>();
    // A negative size would swap opposite faces and turn the box inside out; abs() prevents that.
    const Vector3 h = glm::abs(size) * 0.5f;
    const Vector3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Faces share no vertices, as each needs its own normal and uv: 24 vertices and 36 indices in
    // all.
    AddFace(*m, center - Z * h.z, -Z, Y, h.x, h.y, uvTiling);  // front (faces -Z)
    AddFace(*m, center + Z * h.z, Z, Y, h.x, h.y, uvTiling);   // back
    AddFace(*m, center + X * h.x, X, Y, h.z, h.y, uvTiling);   // right
    AddFace(*m, center - X * h.x, -X, Y, h.z, h.y, uvTiling);  // left
    AddFace(*m, center + Y * h.y, Y, Z, h.x, h.z, uvTiling);   // top
    AddFace(*m, center - Y * h.y, -Y, -Z, h.x, h.z, uvTiling); // bottom
    m->Touch();
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(Vector2 size, Vector2 uvTiling, Vector3 center) {
    auto m = std::make_shared<Mesh>();
    AddFace(*m, center, Vector3(0, 0, -1), Vector3(0, 1, 0), std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f,
            uvTiling);
    m->Touch();
    return m;
}

std::shared_ptr<Mesh> Mesh::FromTriangles(std::vector<Vertex3D> vertices, std::vector<uint32_t> indices) {
    auto m = std::make_shared<Mesh>();
    m->vertices = std::move(vertices);
    m->indices = std::move(indices);
    // Cuts an incomplete last triangle, 8 indices becoming 6, so the i + 2 read below stays in
    // bounds.
    m->indices.resize(m->indices.size() / 3 * 3);
    // Indices past the end would read outside the buffer: drop those triangles.
    std::vector<uint32_t> ok;
    ok.reserve(m->indices.size());
    for (size_t i = 0; i < m->indices.size(); i += 3)
        if (m->indices[i] < m->vertices.size() && m->indices[i + 1] < m->vertices.size() &&
            m->indices[i + 2] < m->vertices.size())
            ok.insert(ok.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
    m->indices = std::move(ok);
    m->Touch();
    return m;
}

SubMesh Mesh::submesh(size_t i) const {
    if (submeshes.empty()) return SubMesh{0, static_cast<uint32_t>(indices.size())};
    // With three ranges, slot 5 gives range 2. The subtraction cannot wrap, as the empty case has
    // returned.
    return submeshes[std::min(i, submeshes.size() - 1)];
}

void Mesh::Touch() {
    // Raised even for an empty mesh, so emptying the arrays also counts as a change.
    ++version_;
    if (vertices.empty()) {
        min_ = max_ = Vector3(0);
        return;
    }
    min_ = max_ = vertices[0].position;
    // Covers vertices that no index uses as well.
    for (auto& v : vertices) {
        min_ = glm::min(min_, v.position);
        max_ = glm::max(max_, v.position);
    }
}

} // namespace engine
