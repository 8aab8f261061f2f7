#include "platform/window/GlRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>

#include "platform/log/Log.h"
#include "platform/render/Font.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/ShaderSource.h"

namespace platform {
namespace {

#ifdef __EMSCRIPTEN__
constexpr GlslTarget kGlsl = GlslTarget::Es300;
#else
constexpr GlslTarget kGlsl = GlslTarget::Desktop330;
#endif

GLuint Compile(GLenum kind, const char* body) {
    const std::string source = ShaderSource(body, kGlsl, kind == GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader does not build: ") + log);
}

GLuint Link(const char* vertex, const char* fragment) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not link: ") + log);
}

constexpr GLsizei kShadowMapSize = kShadowMapTexels;  // the batcher fits its box to this
constexpr size_t kUiFloatsPerQuad = 4 * 8;               // four corners of position, uv and colour
constexpr size_t kUploadJoinGap = 64;                    // instances (7 kB) between changed ranges sent as one

}  // namespace

GlRenderDevice::GlRenderDevice(std::string spritesDir, const Font* font, Log& log)
    : sprites_(std::move(spritesDir)), font_(font), log_(log) {
    meshProgram_ = Link(kMeshVertexShader, kMeshFragmentShader);
    shadowProgram_ = Link(kShadowVertexShader, kShadowFragmentShader);
    uiProgram_ = Link(kUiVertexShader, kUiFragmentShader);
    FindUniforms();
    CreateMeshes();
    CreateUi();
    CreateShadowMap();
    SetFixedState();
}

GlRenderDevice::~GlRenderDevice() {
    for (auto& [kind, m] : meshes_) {
        GLuint buffers[] = {m.vertices, m.indices};
        glDeleteBuffers(2, buffers);
    }
    for (BatchBuffers& b : batches_) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.instances);
    }
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &uiIndices_);
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &shadowFramebuffer_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(uiProgram_);
}

// Each uniform's location, looked up once: a look-up by name every frame costs a string
// conversion and a search in the browser's WebGL layer.
void GlRenderDevice::FindUniforms() {
    auto mesh = [this](const char* name) { return glGetUniformLocation(meshProgram_, name); };
    uniforms_.viewProjection = mesh("uViewProjection");
    uniforms_.lightDirection = mesh("uLightDirection");
    uniforms_.lightColor = mesh("uLightColor");
    uniforms_.ambient = mesh("uAmbient");
    uniforms_.skyColor = mesh("uSkyColor");
    uniforms_.groundColor = mesh("uGroundColor");
    uniforms_.cameraPosition = mesh("uCameraPosition");
    uniforms_.fogColor = mesh("uFogColor");
    uniforms_.fogRange = mesh("uFogRange");
    uniforms_.lightViewProjection = mesh("uLightViewProjection");
    uniforms_.shadows = mesh("uShadows");
    uniforms_.shadowTexel = mesh("uShadowTexel");
    uniforms_.shadowMap = mesh("uShadowMap");
    uniforms_.texture = mesh("uTexture");
    uniforms_.textured = mesh("uTextured");
    uniforms_.shadowLightViewProjection = glGetUniformLocation(shadowProgram_, "uLightViewProjection");
    uniforms_.uiScreenSize = glGetUniformLocation(uiProgram_, "uScreenSize");
    uniforms_.uiTexture = glGetUniformLocation(uiProgram_, "uTexture");
    SetFixedUniforms();
}

// What never changes is set once: a program keeps its uniforms' values between draws.
void GlRenderDevice::SetFixedUniforms() {
    glUseProgram(meshProgram_);
    glUniform1f(uniforms_.shadowTexel, 1.0f / float(kShadowMapSize));
    glUniform1i(uniforms_.shadowMap, 1);
    glUniform1i(uniforms_.texture, 0);
    glUseProgram(uiProgram_);
    glUniform1i(uniforms_.uiTexture, 0);
    glUseProgram(0);
    state_.program = 0;
}

// The shadow map stays on unit 1 (the UI's and meshes' textures go on unit 0); nothing is
// culled (scaled and mirrored pieces keep both faces); the UI blends by its alpha.
void GlRenderDevice::SetFixedState() {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    state_.texture = 0;
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    state_.vertexArray = 0;
}

void GlRenderDevice::UseProgram(GLuint program) {
    if (state_.program != program) glUseProgram(program);
    state_.program = program;
}

void GlRenderDevice::BindVertexArray(GLuint vertexArray) {
    if (state_.vertexArray != vertexArray) glBindVertexArray(vertexArray);
    state_.vertexArray = vertexArray;
}

void GlRenderDevice::BindTexture(GLuint texture) {
    if (state_.texture != texture) glBindTexture(GL_TEXTURE_2D, texture);
    state_.texture = texture;
}

void GlRenderDevice::SetViewport(glm::ivec4 viewport) {
    if (state_.viewport != viewport) glViewport(viewport.x, viewport.y, viewport.z, viewport.w);
    state_.viewport = viewport;
}

void GlRenderDevice::SetDepthTest(bool on) {
    if (state_.depthTest == int(on)) return;
    if (on) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    state_.depthTest = int(on);
}

void GlRenderDevice::SetBlend(bool on) {
    if (state_.blend == int(on)) return;
    if (on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    state_.blend = int(on);
}

// The sun, the sky and the fog stay the same from frame to frame in a level: they go up
// again only when one of them changed.
void GlRenderDevice::SetLighting(const ViewSetup& view, bool shadows) {
    const Lighting now{view.lightDirection, view.lightColor, view.ambient,  view.skyColor,
                       view.groundColor,    view.fogColor,   view.fogRange, shadows ? 1.0f : 0.0f};
    if (lighting_ && *lighting_ == now) return;
    const Uniforms& u = uniforms_;
    glUniform3fv(u.lightDirection, 1, glm::value_ptr(now.lightDirection));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(now.lightColor));
    glUniform1f(u.ambient, now.ambient);
    glUniform3fv(u.skyColor, 1, glm::value_ptr(now.skyColor));
    glUniform3fv(u.groundColor, 1, glm::value_ptr(now.groundColor));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(now.fogColor));
    glUniform2fv(u.fogRange, 1, glm::value_ptr(now.fogRange));
    glUniform1f(u.shadows, now.shadows);
    lighting_ = now;
}

void GlRenderDevice::CreateMeshes() {
    for (PrimitiveMesh kind : kAllPrimitiveMeshes) {
        const MeshData data = MakePrimitiveMesh(kind);
        MeshBuffers m;
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = GLsizei(data.indices.size());
        meshes_[int(kind)] = m;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The buffers of batch `index`, made on first use; the vertex array is pointed at `mesh`
// (and the instances marked as lost) when the batch there draws another mesh.
GlRenderDevice::BatchBuffers& GlRenderDevice::BuffersFor(size_t index, PrimitiveMesh mesh) {
    if (batches_.size() <= index) batches_.resize(index + 1);
    BatchBuffers& b = batches_[index];
    if (b.mesh == int(mesh)) return b;
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.instances);
    }
    const MeshBuffers& m = meshes_.at(int(mesh));
    BindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    const auto stride = GLsizei(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, uv));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    const auto istride = GLsizei(sizeof(InstanceData));
    for (int i = 0; i < 7; ++i) {  // 4 columns of the model matrix, colour, emission, offset
        glEnableVertexAttribArray(GLuint(3 + i));
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, istride, (void*)(sizeof(glm::vec4) * size_t(i)));
        glVertexAttribDivisor(GLuint(3 + i), 1);
    }
    b.mesh = int(mesh);
    b.revision = 0;
    return b;
}

// Brings the batch's buffer to the batch's revision: nothing when it is there already, the
// changed ranges when it holds the revision before, else everything (growing the buffer).
void GlRenderDevice::UploadInstances(BatchBuffers& b, const DrawBatch& batch) {
    if (b.revision != 0 && b.revision == batch.revision) return;
    const size_t count = batch.instances.size();
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    if (b.capacity < count) {
        b.capacity = std::max(count + count / 2, size_t(64));
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.capacity * sizeof(InstanceData)), nullptr, GL_DYNAMIC_DRAW);
        b.revision = 0;
    }
    const bool partial = b.revision != 0 && b.revision == batch.previousRevision;
    long long uploaded = 0;
    auto upload = [&](size_t begin, size_t end) {
        end = std::min(end, count);
        if (end <= begin) return;
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(begin * sizeof(InstanceData)),
                        GLsizeiptr((end - begin) * sizeof(InstanceData)), batch.instances.data() + begin);
        uploaded += static_cast<long long>(end - begin);
    };
    if (!partial) {
        upload(0, count);
    } else {
        // Ranges a few instances apart go up as one: a call costs more than the bytes between them.
        size_t begin = 0, end = 0;
        for (const InstanceRange& r : batch.changed) {
            if (end > begin && r.begin > end + kUploadJoinGap) {
                upload(begin, end);
                begin = end = 0;
            }
            if (end <= begin) begin = r.begin;
            end = std::max(end, r.end);
        }
        upload(begin, end);
    }
    b.revision = batch.revision;
    stats_.instanceUploads += 1;
    stats_.uploadedInstances += uploaded;
}

void GlRenderDevice::CreateUi() {
    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIndices_);  // the vertex array keeps it bound
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)(4 * sizeof(float)));
    glBindVertexArray(0);
    state_.vertexArray = 0;
}

// A depth texture compared in the shader (sampler2DShadow, filtered: 2x2 per tap), lit
// (unshadowed) beyond its edge.
void GlRenderDevice::CreateShadowMap() {
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log_.Warning("the shadow map cannot be drawn to (framebuffer status " + std::to_string(status) +
                     "); drawn without shadows");
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        shadowFramebuffer_ = 0;
    }
}

GLuint GlRenderDevice::Upload(int width, int height, const std::uint8_t* rgba, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    state_.texture = t;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t;
}

GLuint GlRenderDevice::Texture(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    GLuint t = 0;
    if (name == kFontTexture && font_) {
        std::vector<std::uint8_t> rgba(font_->atlas().size() * 4, 255);
        for (size_t i = 0; i < font_->atlas().size(); ++i) rgba[i * 4 + 3] = font_->atlas()[i];
        t = Upload(font_->atlasWidth(), font_->atlasHeight(), rgba.data(), false);
    } else if (!name.empty() && name != kFontTexture) {
        std::string error;
        if (std::optional<SpriteImage> image = sprites_.Pixels(name, error))
            t = Upload(image->width, image->height, image->rgba.data(), true);
        else
            log_.Warning(error + "; drawn plain");
    }
    if (!t) t = name.empty() ? 0 : Texture("");
    if (!t) {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        t = Upload(1, 1, white, true);
    }
    textures_[name] = t;
    return t;
}

// A batch keeps the texture it drew with last frame: a name compared instead of a search.
GLuint GlRenderDevice::TextureOf(CachedTexture& cached, const std::string& name) {
    if (!cached.valid || cached.name != name) {
        cached.name = name;
        cached.id = Texture(name);
        cached.valid = true;
    }
    return cached.id;
}

// The screen is cleared whatever the viewport (a clear only heeds the scissor box, never on).
void GlRenderDevice::Draw(const RenderFrame& frame) {
    stats_ = RenderStats{};
    const glm::vec4 c = frame.view.clearColor;
    if (state_.clearColor != c) glClearColor(c.x, c.y, c.z, c.w);
    state_.clearColor = c;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.view.hasCamera) DrawShadows(frame);
    SetViewport({0, 0, frame.screenSize.x, frame.screenSize.y});
    if (frame.view.hasCamera) DrawMeshes(frame);
    DrawUi(frame);
}

// Depth from the sun into the shadow map: the same vertex arrays and instance buffers as the
// lit pass (uploaded here first), one draw per batch.
void GlRenderDevice::DrawShadows(const RenderFrame& frame) {
    if (!frame.view.shadows || !shadowFramebuffer_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    SetViewport({0, 0, kShadowMapSize, kShadowMapSize});
    SetDepthTest(true);
    SetBlend(false);
    glClear(GL_DEPTH_BUFFER_BIT);
    UseProgram(shadowProgram_);
    ViewUniforms& v = viewUniforms_;
    if (!v.shadowSet || v.shadowLightViewProjection != frame.view.lightViewProjection)
        glUniformMatrix4fv(uniforms_.shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(frame.view.lightViewProjection));
    v.shadowLightViewProjection = frame.view.lightViewProjection;
    v.shadowSet = true;
    for (size_t i = 0; i < frame.batches.size(); ++i) {
        const DrawBatch& batch = frame.batches[i];
        if (batch.instances.empty() || !batch.castShadows) continue;
        BatchBuffers& buffers = BuffersFor(i, batch.mesh);
        BindVertexArray(buffers.vao);
        UploadInstances(buffers, batch);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_.at(int(batch.mesh)).indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(batch.instances.size()));
        stats_.shadowDrawCalls += 1;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderDevice::DrawMeshes(const RenderFrame& frame) {
    SetDepthTest(true);
    SetBlend(false);
    UseProgram(meshProgram_);
    const glm::mat4 viewProjection = frame.view.projection * frame.view.view;
    const Uniforms& u = uniforms_;
    ViewUniforms& v = viewUniforms_;
    if (!v.set || v.viewProjection != viewProjection)
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    if (!v.set || v.cameraPosition != frame.view.cameraPosition)
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.view.cameraPosition));
    if (!v.set || v.lightViewProjection != frame.view.lightViewProjection)
        glUniformMatrix4fv(u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(frame.view.lightViewProjection));
    v.viewProjection = viewProjection;
    v.cameraPosition = frame.view.cameraPosition;
    v.lightViewProjection = frame.view.lightViewProjection;
    v.set = true;
    SetLighting(frame.view, frame.view.shadows && shadowFramebuffer_);
    // The textured switch keeps its value into the next frame.
    int& textured = textured_;
    for (size_t i = 0; i < frame.batches.size(); ++i) {
        const DrawBatch& batch = frame.batches[i];
        if (batch.instances.empty()) continue;
        BatchBuffers& buffers = BuffersFor(i, batch.mesh);
        const int isTextured = batch.texture.empty() ? 0 : 1;
        if (isTextured != textured) glUniform1f(u.textured, float(isTextured));
        textured = isTextured;
        // An untextured batch samples nothing: whatever texture is bound may stay.
        if (isTextured) BindTexture(TextureOf(buffers.texture, batch.texture));
        BindVertexArray(buffers.vao);
        UploadInstances(buffers, batch);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_.at(int(batch.mesh)).indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(batch.instances.size()));
        stats_.drawCalls += 1;
        stats_.instances += static_cast<long long>(batch.instances.size());
    }
}

// Two triangles a quad over its four corners (lower left, lower right, upper right, upper
// left), the same for every frame: grown when a frame has more quads than any before.
void GlRenderDevice::ReserveUiIndices(size_t quads) {
    if (quads <= uiIndexQuads_) return;
    uiIndexQuads_ = std::max(quads + quads / 2, size_t(256));
    std::vector<GLuint> indices;
    indices.reserve(uiIndexQuads_ * 6);
    for (GLuint q = 0; q < GLuint(uiIndexQuads_); ++q)
        for (GLuint corner : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + corner);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
}

// Every UI batch's vertices go up in one buffer upload; each batch then draws its range.
void GlRenderDevice::DrawUi(const RenderFrame& frame) {
    size_t quads = 0;
    for (const UiBatch& batch : frame.ui) quads += batch.quads.size();
    if (quads == 0) return;
    uiVertices_.resize(quads * kUiFloatsPerQuad);
    float* out = uiVertices_.data();
    for (const UiBatch& batch : frame.ui) out = AppendUiVertices(batch, out);
    SetDepthTest(false);
    SetBlend(true);
    UseProgram(uiProgram_);
    if (frame.uiScreenSize != uiScreenSize_) glUniform2f(uniforms_.uiScreenSize, frame.uiScreenSize.x, frame.uiScreenSize.y);
    uiScreenSize_ = frame.uiScreenSize;
    BindVertexArray(uiVao_);
    ReserveUiIndices(quads);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertices_.size() * sizeof(float)), uiVertices_.data(), GL_STREAM_DRAW);
    if (uiTextures_.size() < frame.ui.size()) uiTextures_.resize(frame.ui.size());
    size_t first = 0;  // quads drawn before this batch
    for (size_t i = 0; i < frame.ui.size(); ++i) {
        const UiBatch& batch = frame.ui[i];
        if (batch.quads.empty()) continue;
        BindTexture(TextureOf(uiTextures_[i], batch.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(batch.quads.size() * 6), GL_UNSIGNED_INT,
                       (void*)(first * 6 * sizeof(GLuint)));
        first += batch.quads.size();
        stats_.drawCalls += 1;
        stats_.uiQuads += static_cast<long long>(batch.quads.size());
    }
}

// A quad's four corners (see ReserveUiIndices), turned about its centre by its angle:
// position, uv, colour. Returns the end of what it wrote.
float* GlRenderDevice::AppendUiVertices(const UiBatch& batch, float* out) const {
    for (const UiQuad& q : batch.quads) {
        float corners[4][4] = {{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y},
                               {q.max.x, q.min.y, q.uvMax.x, q.uvMin.y},
                               {q.max.x, q.max.y, q.uvMax.x, q.uvMax.y},
                               {q.min.x, q.max.y, q.uvMin.x, q.uvMax.y}};
        if (q.angle != 0.0f) {
            const glm::vec2 c = (q.min + q.max) * 0.5f;
            const float cs = std::cos(q.angle), sn = std::sin(q.angle);
            for (auto& v : corners) {
                const glm::vec2 d(v[0] - c.x, v[1] - c.y);
                v[0] = c.x + cs * d.x - sn * d.y;
                v[1] = c.y + sn * d.x + cs * d.y;
            }
        }
        for (const auto& v : corners) {
            out[0] = v[0];
            out[1] = v[1];
            out[2] = v[2];
            out[3] = v[3];
            out[4] = q.color.x;
            out[5] = q.color.y;
            out[6] = q.color.z;
            out[7] = q.color.w;
            out += 8;
        }
    }
    return out;
}

std::vector<std::uint8_t> GlRenderDevice::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    return pixels;
}

}  // namespace platform
