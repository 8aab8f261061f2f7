#include "platform/render/PrimitiveMeshes.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a quad with corners a, b, c, d (counter-clockwise seen from `normal`).
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, normal, {0, 0}});
    m.vertices.push_back({b, normal, {1, 0}});
    m.vertices.push_back({c, normal, {1, 1}});
    m.vertices.push_back({d, normal, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The outward normal of a unit cube's face on `axis` at side `sign`, and the two axes across
// it, turned so that the face winds outward.
struct FaceAxes {
    glm::vec3 n, u, v;
};
FaceAxes CubeFace(int axis, float sign) {
    FaceAxes f{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
    f.n[axis] = sign;
    f.u[(axis + 1) % 3] = sign < 0 ? -1.0f : 1.0f;
    f.v[(axis + 2) % 3] = 1.0f;
    return f;
}

MeshData Cube() {
    MeshData m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const auto [n, u, v] = CubeFace(axis, sign);
            const glm::vec3 c = n * h;
            AddQuad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
    }
    return m;
}

// The rounded cube: each face is a 3 x 3 grid whose outer rows are bent round the edges and
// corners with radius kBevel (of the unit cube: a scaled box rounds in proportion), the
// normals following the bend, so that its edges catch the light.
constexpr float kBevel = 0.1f;

// `p` lies on the unit cube's surface, so it is always kBevel or more from the inner box.
MeshVertex RoundedBoxVertex(glm::vec3 p, glm::vec2 uv) {
    const float inner = 0.5f - kBevel;
    const glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
    const glm::vec3 n = glm::normalize(p - core);
    return {core + n * kBevel, n, uv};
}

MeshData RoundedCube() {
    MeshData m;
    const float h = 0.5f;
    const float steps[] = {-h, -h + kBevel, h - kBevel, h};
    constexpr int kPoints = 4;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const auto [n, u, v] = CubeFace(axis, sign);
            const auto base = static_cast<std::uint32_t>(m.vertices.size());
            for (int j = 0; j < kPoints; ++j)
                for (int i = 0; i < kPoints; ++i)
                    m.vertices.push_back(RoundedBoxVertex(n * h + u * steps[i] + v * steps[j], {steps[i] + h, steps[j] + h}));
            for (int j = 0; j + 1 < kPoints; ++j)
                for (int i = 0; i + 1 < kPoints; ++i) {
                    const auto a = base + std::uint32_t(j * kPoints + i);
                    const auto b = a + 1, c = a + 1 + kPoints, d = a + kPoints;
                    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
                }
        }
    }
    return m;
}

MeshData Cylinder() {
    MeshData m;
    const int segments = 16;  // round enough for wheels and trunks; trees are many
    const float r = 0.5f, h = 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const glm::vec3 p0(std::cos(a0) * r, 0, std::sin(a0) * r), p1(std::cos(a1) * r, 0, std::sin(a1) * r);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const glm::vec3 n0 = glm::normalize(p0), n1 = glm::normalize(p1);
        const float u0 = float(i) / segments, u1 = float(i + 1) / segments;
        m.vertices.push_back({p0 + glm::vec3(0, -h, 0), n0, {u0, 0}});
        m.vertices.push_back({p1 + glm::vec3(0, -h, 0), n1, {u1, 0}});
        m.vertices.push_back({p1 + glm::vec3(0, h, 0), n1, {u1, 1}});
        m.vertices.push_back({p0 + glm::vec3(0, h, 0), n0, {u0, 1}});
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        for (float y : {h, -h}) {
            const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
            const auto c = static_cast<std::uint32_t>(m.vertices.size());
            m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
            m.vertices.push_back({p0 + glm::vec3(0, y, 0), n, {0.5f + p0.x, 0.5f + p0.z}});
            m.vertices.push_back({p1 + glm::vec3(0, y, 0), n, {0.5f + p1.x, 0.5f + p1.z}});
            if (y > 0) m.indices.insert(m.indices.end(), {c, c + 2, c + 1});
            else m.indices.insert(m.indices.end(), {c, c + 1, c + 2});
        }
    }
    return m;
}

MeshData Sphere() {
    MeshData m;
    const int rings = 9, segments = 16;  // smooth-shaded: the tree crowns read round
    for (int y = 0; y <= rings; ++y) {
        const float v = float(y) / rings, theta = v * kPi;
        for (int x = 0; x <= segments; ++x) {
            const float u = float(x) / segments, phi = u * 2 * kPi;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), -std::cos(theta), std::sin(theta) * std::sin(phi));
            m.vertices.push_back({n * 0.5f, n, {u, v}});
        }
    }
    for (int y = 0; y < rings; ++y) {
        for (int x = 0; x < segments; ++x) {
            const auto a = static_cast<std::uint32_t>(y * (segments + 1) + x), b = a + segments + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return m;
}

MeshData Plane() {
    MeshData m;
    const float h = 5.0f;
    AddQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    for (MeshVertex& v : m.vertices) v.uv = glm::vec2(v.position.x + h, v.position.z + h) / (2 * h);
    return m;
}

MeshData Quad() {
    MeshData m;
    AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

MeshData MakePrimitiveMesh(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Cube: return Cube();
        case PrimitiveMesh::Cylinder: return Cylinder();
        case PrimitiveMesh::Sphere: return Sphere();
        case PrimitiveMesh::Plane: return Plane();
        case PrimitiveMesh::Quad: return Quad();
        case PrimitiveMesh::RoundedCube: return RoundedCube();
    }
    return Cube();
}

}  // namespace platform
