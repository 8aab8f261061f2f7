#include "platform/render/ShaderSource.h"

namespace platform {

std::string ShaderSource(std::string_view body, GlslTarget target, bool fragment) {
    std::string out = target == GlslTarget::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
    if (target == GlslTarget::Es300) out += fragment ? "precision mediump float;\n" : "precision highp float;\n";
    out += body;
    return out;
}

// Attributes 0-2 per vertex; 3-6 the model matrix, 7 colour, 8 emission, 9 texture offset per instance.
const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iTexOffset;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = mat3(iModel) * aNormal;
    vUv = aUv + iTexOffset.xy;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragmentShader = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 lit = base.rgb * (uAmbient + (1.0 - uAmbient) * diffuse * uLightColor) + vEmission;
    fragColor = vec4(lit, base.a);
}
)";

const char* const kUiVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace platform
