#pragma once
// GlRenderDevice: draws a RenderFrame with OpenGL 3.3 core (the shaders build for GLES 3.0
// too, see ShaderSource.h): the sun's shadow map (one depth-only instanced draw per 3D batch),
// one instanced lit draw per 3D batch, then the UI batches in order with blending. Each batch keeps its instances in its own buffer between frames and
// uploads only the ranges that changed, those a few instances apart in one call (all of it when the buffer
// holds an older revision).
// The device keeps the context's state to itself: it sets a program, binding, switch or
// uniform only when it differs from what it set before. Needs a current GL context, used by
// nothing else.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Gl.h"

#include "platform/render/RenderDevice.h"
#include "platform/sprites/SpriteFolder.h"

namespace platform {

class Font;
class Log;

class GlRenderDevice : public RenderDevice {
public:
    // Sprites and mesh textures are read from `spritesDir` (a PNG or a cell of one, see SpriteFolder). Throws
    // std::runtime_error with the compiler's message when a shader does not build.
    GlRenderDevice(std::string spritesDir, const Font* font, Log& log);
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    void Draw(const RenderFrame& frame) override;
    // The frame just drawn, 4 bytes a pixel, bottom row first.
    std::vector<std::uint8_t> ReadPixels(int width, int height) const;
    const RenderStats& lastStats() const { return stats_; }

private:
    struct MeshBuffers {
        GLuint vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    struct CachedTexture {
        std::string name;
        GLuint id = 0;
        bool valid = false;
    };
    struct Uniforms {
        GLint viewProjection = -1, lightDirection = -1, lightColor = -1, ambient = -1, skyColor = -1, groundColor = -1,
              cameraPosition = -1, fogColor = -1, fogRange = -1, lightViewProjection = -1, shadows = -1,
              shadowTexel = -1, shadowMap = -1, texture = -1, textured = -1;
        GLint shadowLightViewProjection = -1;
        GLint uiScreenSize = -1, uiTexture = -1;
    };
    // The GL side of frame.batches[i]: the batch's vertex array and instance buffer.
    struct BatchBuffers {
        GLuint vao = 0, instances = 0;
        int mesh = -1;            // the mesh the vertex array reads
        size_t capacity = 0;      // instances the buffer holds room for
        std::uint64_t revision = 0;  // the batch revision in the buffer; 0: none
        CachedTexture texture;       // the texture it drew with last
    };
    // The lit pass's uniforms that stay the same from frame to frame in a level.
    struct Lighting {
        glm::vec3 lightDirection, lightColor;
        float ambient;
        glm::vec3 skyColor, groundColor, fogColor;
        glm::vec2 fogRange;
        float shadows;
        bool operator==(const Lighting&) const = default;
    };
    // What the context holds, so that a call that would change nothing is not made: every call
    // the browser's WebGL layer checks and forwards costs the page's main thread.
    struct State {
        GLuint program = 0, vertexArray = 0, texture = 0;  // texture: the one on unit 0
        glm::ivec4 viewport{-1};
        glm::vec4 clearColor{-1.0f};
        int depthTest = -1, blend = -1;  // -1: not known yet
    };
    // The per-frame uniforms of the passes as last set.
    struct ViewUniforms {
        glm::mat4 viewProjection{0.0f}, lightViewProjection{0.0f}, shadowLightViewProjection{0.0f};
        glm::vec3 cameraPosition{0.0f};
        bool set = false, shadowSet = false;
    };
    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vertexArray);
    void BindTexture(GLuint texture);  // on unit 0
    void SetViewport(glm::ivec4 viewport);
    void SetDepthTest(bool on);
    void SetBlend(bool on);
    void FindUniforms();
    void SetFixedUniforms();
    void SetFixedState();
    void SetLighting(const ViewSetup& view, bool shadows);  // with the mesh program in use
    void CreateMeshes();
    BatchBuffers& BuffersFor(size_t index, PrimitiveMesh mesh);
    void UploadInstances(BatchBuffers& buffers, const DrawBatch& batch);
    void CreateUi();
    void CreateShadowMap();
    void DrawShadows(const RenderFrame& frame);
    void DrawMeshes(const RenderFrame& frame);
    void DrawUi(const RenderFrame& frame);
    void ReserveUiIndices(size_t quads);  // with the UI's vertex array bound
    float* AppendUiVertices(const UiBatch& batch, float* out) const;
    GLuint Texture(const std::string& name);
    GLuint TextureOf(CachedTexture& cached, const std::string& name);
    GLuint Upload(int width, int height, const std::uint8_t* rgba, bool repeat);

    SpriteFolder sprites_;  // the sprite files textures are made from
    const Font* font_;
    Log& log_;
    GLuint meshProgram_ = 0, shadowProgram_ = 0, uiProgram_ = 0;
    GLuint shadowMap_ = 0, shadowFramebuffer_ = 0;  // depth texture the sun's pass renders to
    std::map<int, MeshBuffers> meshes_;
    std::vector<BatchBuffers> batches_;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIndices_ = 0;
    size_t uiIndexQuads_ = 0;  // quads the UI's index buffer holds
    Uniforms uniforms_;
    std::optional<Lighting> lighting_;      // what the mesh program holds; none: not set yet
    int textured_ = -1;                     // the mesh program's textured switch; -1: not set yet
    glm::vec2 uiScreenSize_{-1.0f};         // what the UI program holds
    std::map<std::string, GLuint> textures_;
    std::vector<CachedTexture> uiTextures_;  // the texture each UI batch drew with last
    std::vector<float> uiVertices_;
    State state_;
    ViewUniforms viewUniforms_;
    RenderStats stats_;
};

}  // namespace platform
