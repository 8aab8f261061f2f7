#pragma once
// Shader sources of the renderer, written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00: only the first line (#version, plus a default precision for ES) differs.

#include <string>
#include <string_view>

namespace platform {

enum class GlslTarget { Desktop330, Es300 };

// `body` (without a #version line) with the prefix for `target`.
std::string ShaderSource(std::string_view body, GlslTarget target, bool fragment);

// The mesh shaders (instanced, lit, shadowed, fogged), the shadow pass (depth from the sun,
// same instances) and the UI shaders (screen pixels, tinted texture).
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

}  // namespace platform
