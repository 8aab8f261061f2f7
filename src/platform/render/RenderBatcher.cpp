#include "platform/render/RenderBatcher.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/ParticleEffect.h"

namespace platform {
namespace {

InstanceData InstanceOf(const MeshRenderer& renderer) {
    const Material& m = renderer.sharedMaterial(0);
    InstanceData d;
    d.model = renderer.transform().localToWorldMatrix();
    d.color = m.color;
    d.emission = m.emission ? glm::vec4(glm::vec3(m.emissionColor), 0.0f) : glm::vec4(0.0f);
    d.texOffset = glm::vec4(m.textureOffset, 0.0f, 0.0f);
    return d;
}

template <class F>
void ForEachScene(const World& world, F visit) {
    visit(world.persistentScene());
    visit(world.scene());
}

void SetUpLight(const World& world, ViewSetup& view) {
    const Light* light = nullptr;
    ForEachScene(world, [&](const Scene& s) {
        if (light) return;
        for (const Light* l : s.FindObjectsOfType<Light>())
            if (l->isActiveAndEnabled()) { light = l; break; }
    });
    if (!light) return;
    view.lightDirection = glm::normalize(light->direction());
    view.lightColor = glm::vec3(light->color) * light->intensity;
}

// A fixed, evenly spread direction for particle `i` of `count`: a spiral over the upper
// half of the sphere, so a burst looks the same every time.
glm::vec3 ParticleDirection(int i, int count) {
    const float golden = 2.39996323f;
    const float y = 0.25f + 0.75f * (float(i) + 0.5f) / float(std::max(count, 1));
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {std::cos(golden * float(i)) * r, y, std::sin(golden * float(i)) * r};
}

}  // namespace

void SetUpView(const World& world, glm::ivec2 screenSize, ViewSetup& view) {
    view = ViewSetup{};
    const Camera* camera = FindMainCamera(world.scene());
    SetUpLight(world, view);
    if (!camera) return;
    const Transform& t = camera->transform();
    const glm::vec3 eye = t.position();
    // The engine is left-handed like the scene files: +x right, +y up, +z forward.
    view.view = glm::lookAtLH(eye, eye + t.forward(), t.up());
    const float aspect = screenSize.y > 0 ? float(screenSize.x) / float(screenSize.y) : 1.0f;
    view.projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect, camera->nearPlane,
                                            camera->farPlane);
    view.hasCamera = true;
}

DrawBatch& RenderBatcher::BatchFor(RenderFrame& frame, PrimitiveMesh mesh, const std::string& texture) {
    auto key = std::make_pair(static_cast<int>(mesh), texture);
    auto it = slots_.find(key);
    if (it != slots_.end()) return frame.batches[it->second];
    slots_.emplace(key, frame.batches.size());
    DrawBatch& batch = frame.batches.emplace_back();
    batch.mesh = mesh;
    batch.texture = texture;
    return batch;
}

void RenderBatcher::Build(const World& world, RenderFrame& frame) {
    if (frame.batches.size() != slots_.size()) {  // a different frame than last time
        frame.batches.clear();
        slots_.clear();
    }
    for (DrawBatch& batch : frame.batches) batch.instances.clear();
    SetUpView(world, frame.screenSize, frame.view);
    ForEachScene(world, [&](const Scene& s) {
        for (const MeshRenderer* r : s.FindObjectsOfType<MeshRenderer>()) {
            if (!r->isActiveAndEnabled()) continue;
            BatchFor(frame, r->mesh, r->sharedMaterial(0).texture).instances.push_back(InstanceOf(*r));
        }
    });
    AddParticles(world, frame);
}

// Particles are small glowing cubes flying out from the effect and shrinking away; they
// join the cube batch, so a burst costs no extra draw call.
void RenderBatcher::AddParticles(const World& world, RenderFrame& frame) {
    const double now = world.time().time;
    ForEachScene(world, [&](const Scene& s) {
        for (const ParticleEffect* p : s.FindObjectsOfType<ParticleEffect>()) {
            if (!p->isActiveAndEnabled() || !p->isPlaying() || p->duration <= 0.0f) continue;
            const float t = float(now - p->startTime());
            const float life = std::clamp(t / p->duration, 0.0f, 1.0f);
            const glm::vec3 origin = p->transform().position();
            DrawBatch& batch = BatchFor(frame, PrimitiveMesh::Cube, "");
            for (int i = 0; i < p->burstCount; ++i) {
                const glm::vec3 pos = origin + ParticleDirection(i, p->burstCount) * (4.0f * t) +
                                      glm::vec3(0.0f, -4.0f * t * t, 0.0f);
                const float size = 0.18f * (1.0f - life);
                InstanceData d;
                d.model = glm::scale(glm::translate(glm::mat4(1.0f), pos), glm::vec3(size));
                d.color = p->color;
                d.emission = glm::vec4(glm::vec3(p->color) * 0.6f * (1.0f - life), 0.0f);
                batch.instances.push_back(d);
            }
        }
    });
}

RenderStats CountFrame(const RenderFrame& frame) {
    RenderStats s;
    if (frame.view.hasCamera) {
        for (const DrawBatch& b : frame.batches) {
            if (b.instances.empty()) continue;
            s.drawCalls += 1;
            s.instanceUploads += 1;
            s.instances += static_cast<long long>(b.instances.size());
        }
    }
    for (const UiBatch& b : frame.ui) {
        if (b.quads.empty()) continue;
        s.drawCalls += 1;
        s.uiQuads += static_cast<long long>(b.quads.size());
    }
    return s;
}

}  // namespace platform
