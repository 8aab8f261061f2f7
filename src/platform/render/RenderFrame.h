#pragma once
// RenderFrame: everything one frame draws, as plain data. The batcher fills it from the
// scene (no GL involved); a RenderDevice turns it into draw calls. One DrawBatch is one
// instanced draw call (two with the shadow pass): all visible renderers with the same mesh,
// texture and shadow casting. Colour, emission and texture offset travel per instance, so per-renderer
// material copies never split a batch and the number of draw calls does not grow with the
// number of objects.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/MeshRenderer.h"

namespace platform {

// Laid out for upload as is (std140-free vertex attributes: 4 + 1 + 1 + 1 vec4s).
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 emission{0.0f};   // rgb added after lighting; zero when the material has none
    glm::vec4 texOffset{0.0f};  // xy: texture offset in repeats; z: colour variation (0..1); w: repeats (0: one)
};

// Instances [begin, end) of a batch.
struct InstanceRange {
    size_t begin = 0;
    size_t end = 0;
};

// A frame's changed ranges of a batch are merged down to this many uploads at most.
inline constexpr size_t kMaxChangedRanges = 8;

struct DrawBatch {
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    std::string texture;  // sprite name under assets/sprites; empty: untextured
    bool castShadows = true;  // drawn into the shadow map too
    std::vector<InstanceData> instances;
    // The batch's data is kept between frames. `revision` changes whenever some instance did;
    // against `previousRevision` only the instances in `changed` differ, so a device holding
    // that revision uploads just those ranges, any other device the whole batch.
    std::uint64_t revision = 0;
    std::uint64_t previousRevision = 0;
    std::vector<InstanceRange> changed;  // ascending, disjoint, at most kMaxChangedRanges
};

struct ViewSetup {
    bool hasCamera = false;       // false: nothing 3D is drawn, only the clear colour
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 lightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));  // the way light travels
    glm::vec3 lightColor{1.0f};
    float ambient = 0.35f;
    // Hemisphere ambient: surfaces facing up take the sky's colour, facing down the ground's.
    glm::vec3 skyColor{0.80f, 0.90f, 1.00f};
    glm::vec3 groundColor{0.55f, 0.50f, 0.45f};
    // Fog: from fogRange.x to fogRange.y world units from the camera, toward fogColor.
    glm::vec3 fogColor{0.72f, 0.84f, 0.95f};
    glm::vec2 fogRange{28.0f, 90.0f};
    // The sun's shadow: one extra depth-only draw per shadow-casting batch, from
    // lightViewProjection, an orthographic box around what the camera looks at, into a map of
    // kShadowMapTexels a side.
    bool shadows = true;
    glm::mat4 lightViewProjection{1.0f};
    glm::vec4 clearColor{0.72f, 0.84f, 0.95f, 1.0f};
};

// A UI rectangle in screen pixels (origin bottom-left) with texture coordinates.
struct UiQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    glm::vec4 color{1.0f};
    float angle = 0.0f;  // radians, counter-clockwise about the centre of min..max
};

// Consecutive UI quads with one texture; the UI keeps its drawing order across batches.
struct UiBatch {
    std::string texture;  // "" plain colour, kFontTexture the glyph atlas, else a sprite name
    std::vector<UiQuad> quads;
};

inline constexpr const char* kFontTexture = "@font";
inline constexpr int kShadowMapTexels = 1024;

struct RenderFrame {
    glm::ivec2 screenSize{1080, 1920};  // pixels
    glm::vec2 uiScreenSize{1080, 1920}; // the size the UI is laid out for (world.ui()); drawn over screenSize
    ViewSetup view;
    std::vector<DrawBatch> batches;     // 3D, opaque
    std::vector<UiBatch> ui;            // on top, in drawing order
};

}  // namespace platform
