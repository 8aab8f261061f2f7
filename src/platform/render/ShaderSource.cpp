/*
 * Holds the GLSL bodies of three vertex and fragment pairs, and the function that puts the
 * target's head in front of one. Within a pair, the outputs of the vertex shader and the inputs of
 * the fragment shader are linked by name and type, so they change together. The shadow pass reads
 * position and model matrix from the same locations as the mesh pass, 0 and 3. Both passes need
 * the same uLightViewProjection, because the mesh fragment shader compares its own light-space
 * depth with the one the shadow pass stored.
 */
#include "platform/render/ShaderSource.h"

namespace platform {

// Builds the source by plain joining: version line, precision lines if the target needs them, then
// the body. The version must come before everything else, and the bodies here open with a line
// break, so they cannot carry it themselves.
std::string ShaderSource(std::string_view body, GlslTarget target, bool fragment) {
    std::string out = target == GlslTarget::Desktop330 ? "#version 330 core\n" : "#version 300 es\n";
    // GLSL ES gives fragment shaders no default precision for floats, nor any shader one for
    // sampler2DShadow; without these lines the mesh fragment shader would not compile there.
    // Desktop GLSL needs neither.
    if (target == GlslTarget::Es300)
        out += fragment ? "precision highp float;\nprecision highp sampler2DShadow;\n" : "precision highp float;\n";
    out += body;
    return out;
}

// Attributes 0-2 per vertex; 3-6 the model matrix, 7 colour, 8 emission, 9 texture offset per instance
// (zw of the offset: the instance's colour variation, unused).
const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iTexOffset;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec3 vWorld;
out vec4 vShadow;
// A small brightness change from the instance's place, the same every frame.
float Variation(vec3 origin) {
    return fract(sin(dot(floor(origin.xz * 7.0), vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vNormal = mat3(iModel) * aNormal;
    vUv = aUv * (iTexOffset.w > 0.0 ? iTexOffset.w : 1.0) + iTexOffset.xy;
    vec3 origin = iModel[3].xyz;
    vColor = vec4(iColor.rgb * (1.0 + iTexOffset.z * Variation(origin)), iColor.a);
    vEmission = iEmission.rgb;
    vWorld = world.xyz;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Sun with a soft shadow (four filtered taps), sky/ground hemisphere ambient, fog toward the
// horizon. Untextured batches and faces turned from the sun skip their texture and shadow
// look-ups, the dearest part of a fragment on a software renderer.
const char* const kMeshFragmentShader = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec3 vWorld;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform float uTextured;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadows;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
float Lit(float facing) {
    if (uShadows < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0016 + 0.005 * (1.0 - facing);
    float sum = 0.0;
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + (vec2(float(x), float(y)) - 0.5) * 1.5 * uShadowTexel, p.z - bias));
    return sum * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    float diffuse = facing > 0.0 ? facing * Lit(facing) : 0.0;
    vec4 base = uTextured > 0.5 ? texture(uTexture, vUv) * vColor : vColor;
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5) * uAmbient * 1.4;
    vec3 lit = base.rgb * (ambient + (1.0 - uAmbient) * diffuse * uLightColor) + vEmission;
    float distance = length(vWorld - uCameraPosition);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog), base.a);
}
)";

// Depth only, from the sun.
const char* const kShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

// The colour is a constant because the pass is after depth alone, which the rasteriser takes from
// gl_Position; nothing here changes it.
const char* const kShadowFragmentShader = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Maps screen pixels, with the origin at the lower left, to clip space: on an 800 x 600 screen (0,
// 0) becomes (-1, -1), (400, 300) the centre and (800, 600) becomes (1, 1). Locations 0 to 2 hold
// other types than in the mesh shader, so the UI needs its own vertex layout.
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

// Tint and texel multiply in all four channels, so transparency in either one carries through. A
// texel of (1, 0.5, 0, 0.8) under a tint of (0.7, 0.7, 0.7, 1) gives (0.7, 0.35, 0, 0.8).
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
