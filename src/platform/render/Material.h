#pragma once
// Material: how a mesh renderer's surface looks. Renderers share materials (instanced floor
// pieces all draw with one); MeshRenderer::material() gives a renderer its own copy.
// Scene form: {"name": "Belt", "color": [r,g,b,a], "emissionColor": [r,g,b], "emission": true,
//              "texture": "belt", "textureOffset": [0, 0], "textureRepeat": 1, "variation": 0.15}
//              (every key optional).

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/FieldCodec.h"

namespace platform {

struct Material {
    std::string name;
    glm::vec4 color{1.0f};
    glm::vec4 emissionColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::string texture;           // a PNG under assets/sprites; empty: plain colour
    glm::vec2 textureOffset{0.0f}; // in texture repeats (the belt scrolls it)
    float textureRepeat = 1.0f;    // times the texture repeats across each face (a wide field of grass)
    bool emission = false;         // whether emissionColor is added to the lit colour
    float variation = 0.0f;        // 0..1: how much each instance's brightness differs by its place

    friend bool operator==(const Material&, const Material&) = default;
};

using SharedMaterial = std::shared_ptr<Material>;

template <>
struct FieldCodec<SharedMaterial> : PlainCodec<SharedMaterial> {
    static const char* TypeName() { return "material"; }
    static void Read(const nlohmann::json& j, SharedMaterial& out, SceneRefResolver&);
};

}  // namespace platform
