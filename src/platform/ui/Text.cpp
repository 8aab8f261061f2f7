/*
 * Reads text alignments from their scene names and registers the label's fields and methods for
 * scenes.
 */
#include "platform/ui/Text.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"

namespace platform {

namespace {

// The order must match TextAlignment, because Read casts the index to the enum: "MiddleCenter" is
// at index 4 and so becomes the value 4.
constexpr std::array<std::string_view, 9> kAlignmentNames = {
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};

}  // namespace

void FieldCodec<TextAlignment>::Read(const nlohmann::json& j, TextAlignment& out, SceneRefResolver&) {
    if (!j.is_string()) codec::Fail("a text alignment name", j);
    const std::string name = j.get<std::string>();
    for (size_t i = 0; i < kAlignmentNames.size(); ++i) {
        // The match is exact, letter case included.
        if (kAlignmentNames[i] != name) continue;
        out = static_cast<TextAlignment>(i);
        return;
    }
    // Reached only when no name matched, so `out` still has its earlier value.
    throw FieldError("unknown text alignment '" + name + "' (UpperLeft .. LowerRight)");
}

void RegisterText(ComponentRegistry& r) {
    r.Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("outlineColor", &Text::outlineColor)
        .Method("SetText", &Text::SetText)
        .Method("SetEnabled", &Text::SetEnabled);
}

}  // namespace platform
