#pragma once
// MeshRenderer: draws a primitive mesh at its object's transform with one material per
// sub-mesh (most meshes have one; the belt has two). Materials are shared between renderers
// until a renderer asks for material(): from then on that slot is the renderer's own copy,
// and changes to it touch no other renderer. A disabled renderer is not drawn.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/render/Material.h"

namespace platform {

class ComponentRegistry;

// Scene form: "cube", "cylinder", "sphere", "plane", "quad".
enum class PrimitiveMesh { Cube, Cylinder, Sphere, Plane, Quad };

class MeshRenderer : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    std::vector<SharedMaterial> materials;

    // This renderer's own copy of material `index`, made on first access (like the well-known
    // engines). A missing slot is filled with a default material, with one warning.
    Material& material(size_t index = 0);
    // The material slot `index` draws with, without copying: the shared one until material()
    // made this renderer's copy, then that copy. A missing slot reads as the default material.
    const Material& sharedMaterial(size_t index = 0) const;
    // Points slot `index` at a shared material (growing the list as needed).
    void SetSharedMaterial(size_t index, SharedMaterial m);
    size_t materialCount() const { return materials.size(); }
    // True once slot `index` holds this renderer's own copy.
    bool hasOwnCopy(size_t index = 0) const;

    // Shorthands on this renderer's own copy of material 0.
    void SetColor(glm::vec4 color) { material().color = color; }
    void SetEmissionColor(glm::vec4 color) { material().emissionColor = color; }
    void SetTextureOffset(glm::vec2 offset) { material().textureOffset = offset; }

private:
    SharedMaterial& Slot(size_t index);
    std::vector<bool> ownCopy_;  // per slot: the material there was copied for this renderer
    bool warned_ = false;
};

void RegisterMeshRenderer(ComponentRegistry& r);

template <>
struct FieldCodec<PrimitiveMesh> : PlainCodec<PrimitiveMesh> {
    static const char* TypeName() { return "mesh name"; }
    static void Read(const nlohmann::json& j, PrimitiveMesh& out, SceneRefResolver&);
};

}  // namespace platform
