#include "platform/render/Material.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

template <class M>
void ReadKey(const nlohmann::json& j, const char* key, M& out, SceneRefResolver& refs) {
    if (!j.contains(key)) return;
    try {
        FieldCodec<M>::Read(j[key], out, refs);
    } catch (const FieldError& e) {
        throw FieldError(std::string(key) + ": " + e.what());
    }
}

}  // namespace

void FieldCodec<SharedMaterial>::Read(const nlohmann::json& j, SharedMaterial& out, SceneRefResolver& refs) {
    if (!j.is_object()) codec::Fail("a material object", j);
    for (const auto& [key, value] : j.items())
        if (key != "name" && key != "color" && key != "emissionColor" && key != "texture" &&
            key != "textureOffset" && key != "textureRepeat" && key != "emission" && key != "variation")
            throw FieldError(key + ": not a material field");
    auto m = std::make_shared<Material>();
    ReadKey(j, "name", m->name, refs);
    ReadKey(j, "color", m->color, refs);
    ReadKey(j, "emissionColor", m->emissionColor, refs);
    ReadKey(j, "texture", m->texture, refs);
    ReadKey(j, "textureOffset", m->textureOffset, refs);
    ReadKey(j, "textureRepeat", m->textureRepeat, refs);
    if (!(m->textureRepeat > 0.0f)) throw FieldError("textureRepeat: must be above 0");
    ReadKey(j, "emission", m->emission, refs);
    ReadKey(j, "variation", m->variation, refs);
    out = std::move(m);
}

}  // namespace platform
