#pragma once
// Text: a text label of the UI, drawn inside its rectangle.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"

namespace platform {

class ComponentRegistry;

// Where the text sits in its rectangle. Scene form: "UpperLeft", "MiddleCenter", ...
enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Component {
public:
    std::string text;
    int fontSize = 36;              // canvas units
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    glm::vec4 outlineColor{0.0f};   // drawn around the glyphs first; alpha 0: no outline

    void SetText(std::string value) { text = std::move(value); }
};

void RegisterText(ComponentRegistry& r);

template <>
struct FieldCodec<TextAlignment> : PlainCodec<TextAlignment> {
    static const char* TypeName() { return "text alignment"; }
    static void Read(const nlohmann::json& j, TextAlignment& out, SceneRefResolver&);
};

}  // namespace platform
