#pragma once
// GlRenderDevice: draws a RenderFrame with OpenGL 3.3 core (the shaders build for GLES 3.0
// too, see ShaderSource.h): one instanced draw call per 3D batch after one upload of its
// instances, then the UI batches in order with blending. Needs a current GL context.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/RenderDevice.h"

namespace platform {

class Font;
class Log;

class GlRenderDevice : public RenderDevice {
public:
    // Sprites and mesh textures are read from `spritesDir`/<name>.png. Throws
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
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
    };
    void CreateMeshes();
    void CreateUi();
    void DrawMeshes(const RenderFrame& frame);
    void DrawUi(const RenderFrame& frame);
    GLuint Texture(const std::string& name);
    GLuint Upload(int width, int height, const std::uint8_t* rgba, bool repeat);

    std::string spritesDir_;
    const Font* font_;
    Log& log_;
    GLuint meshProgram_ = 0, uiProgram_ = 0;
    std::map<int, MeshBuffers> meshes_;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    std::map<std::string, GLuint> textures_;
    std::vector<float> uiVertices_;
    RenderStats stats_;
};

}  // namespace platform
