#pragma once
// The primitive meshes, generated in code: unit-sized and centred on the origin like the
// well-known engines' built-ins (cube 1x1x1, cylinder 1 across and 2 high, sphere 1 across,
// plane 10x10 facing up, quad 1x1 facing -z), and a rounded cube: the cube with its edges and
// corners rounded off.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
};

MeshData MakePrimitiveMesh(PrimitiveMesh mesh);

// Every primitive, in enum order (for devices that upload them all at once).
constexpr PrimitiveMesh kAllPrimitiveMeshes[] = {PrimitiveMesh::Cube, PrimitiveMesh::Cylinder, PrimitiveMesh::Sphere,
                                                  PrimitiveMesh::Plane, PrimitiveMesh::Quad,
                                                  PrimitiveMesh::RoundedCube};

}  // namespace platform
