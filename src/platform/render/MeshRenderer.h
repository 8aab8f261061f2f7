#pragma once
// MeshRenderer: draws a primitive mesh at its object's transform with one material per
// sub-mesh (most meshes have one; the belt has two). Materials are shared between renderers
// until a renderer asks for material(): from then on that slot is the renderer's own copy,
// and changes to it touch no other renderer. A disabled renderer is not drawn.
// While it draws, the renderer tells the world's RenderList when it moves or its look changes,
// so the batcher rewrites only its instance. Changing `mesh` or `materials` directly, or the
// values of a shared material, needs a MarkChanged() on the renderers that show it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"

namespace platform {

class ComponentRegistry;
class RenderBatcher;
class RenderList;

// Scene form: "cube", "cylinder", "sphere", "plane", "quad".
enum class PrimitiveMesh : std::uint8_t { Cube, Cylinder, Sphere, Plane, Quad, RoundedCube };

class MeshRenderer : public Component, private TransformObserver {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    // Drawn into the sun's shadow map. Off for what nothing can lie under (the ground), which
    // would only fill the map. Changing it after the renderer drew needs a MarkChanged().
    bool castShadows = true;

private:
    // Here, beside the two public flags: a renderer then takes 120 bytes instead of 128 (a
    // floor has 100,000 of them).
    bool watching_ = false;  // observes its transform
    bool warned_ = false;
    // Per slot: the material there was copied for this renderer. The first 31 slots in place;
    // the top bit tells that a slot past them has one, kept in a table out of line (a
    // renderer then takes 112 bytes, not 120: a floor has 100,000 of them).
    std::uint32_t ownCopy_ = 0;

public:
    // Its buffer comes from the object pool: a floor piece's one slot is a 16-byte block, not
    // a heap allocation of its own.
    std::vector<SharedMaterial, PoolAllocator<SharedMaterial>> materials;

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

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
    // Has the next frame draw this renderer's mesh and material anew (see above).
    void MarkChanged();

    // Shorthands on this renderer's own copy of material 0.
    void SetColor(glm::vec4 color) { material().color = color; }
    void SetEmissionColor(glm::vec4 color) { material().emissionColor = color; }
    void SetTextureOffset(glm::vec2 offset) { material().textureOffset = offset; }

private:
    friend class RenderList;
    friend class RenderBatcher;
    static constexpr std::uint32_t kNotQueued = static_cast<std::uint32_t>(-1);
    static constexpr size_t kInPlaceSlots = 31;  // bits of ownCopy_ below its top bit
    static constexpr std::uint32_t kMoreOwnCopies = std::uint32_t{1} << kInPlaceSlots;

    void OnTransformChanged(Transform& changed) override;
    void StopDrawing();
    SharedMaterial& Slot(size_t index);
    bool OwnCopy(size_t index) const;
    void SetOwnCopy(size_t index, bool own);
    // Kept by the RenderList and the batcher while the renderer draws.
    RenderList* list_ = nullptr;              // the list it is in; null: not drawing
    std::uint32_t liveIndex_ = 0;             // position in the list
    std::uint32_t changedIndex_ = kNotQueued; // position in the list's changes
    int batch_ = -1;                          // the batch it is drawn in; -1: none yet
    std::uint32_t batchIndex_ = 0;            // its instance in that batch
};

void RegisterMeshRenderer(ComponentRegistry& r);

template <>
struct FieldCodec<PrimitiveMesh> : PlainCodec<PrimitiveMesh> {
    static const char* TypeName() { return "mesh name"; }
    static void Read(const nlohmann::json& j, PrimitiveMesh& out, SceneRefResolver&);
};

}  // namespace platform
