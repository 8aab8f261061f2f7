#include "platform/render/RenderBatcher.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneHost.h"
#include "platform/core/ServiceTable.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/ParticleEffect.h"

namespace platform {
namespace {

// A primitive has one surface: with several materials the last is drawn over the others, so
// it is the one that shows (the belt's scrolling texture over its frame).
const Material& SurfaceOf(const MeshRenderer& renderer) {
    return renderer.sharedMaterial(renderer.materials.empty() ? 0 : renderer.materials.size() - 1);
}

InstanceData InstanceOf(const MeshRenderer& renderer) {
    const Material& m = SurfaceOf(renderer);
    InstanceData d;
    d.model = renderer.transform().localToWorldMatrix();
    d.color = m.color;
    d.emission = m.emission ? glm::vec4(glm::vec3(m.emissionColor), 0.0f) : glm::vec4(0.0f);
    d.texOffset = glm::vec4(m.textureOffset, m.variation, m.textureRepeat);
    return d;
}

// The light that shines: the first live one in scene order (the persistent scene's first).
const Light* FindLight(const SceneHost& world) {
    const std::vector<Light*>& lights = world.services().Get<RenderList>().lights;
    if (lights.size() <= 1) return lights.empty() ? nullptr : lights.front();
    for (const Scene* s : {&world.persistentScene(), &world.activeScene()})
        for (const Light* l : s->FindObjectsOfType<Light>())
            if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

// The camera that draws (see Camera.h); the scene is searched only when live cameras tie.
const Camera* FindCamera(const SceneHost& world) {
    const Camera* best = nullptr;
    bool tie = false;
    for (const Camera* c : world.services().Get<RenderList>().cameras) {
        if (best && c->priority == best->priority) tie = true;
        if (!best || c->priority > best->priority) {
            best = c;
            tie = false;
        }
    }
    return tie ? FindMainCamera(world.activeScene()) : best;
}

void SetUpLight(const SceneHost& world, ViewSetup& view) {
    const Light* light = FindLight(world);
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

// The sun's view: an orthographic box of kShadowReach around the point the camera looks at
// on the ground, moved in whole shadow-map texels so edges do not crawl as the camera follows.
constexpr float kShadowReach = 26.0f;

glm::mat4 LightViewProjection(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& light) {
    glm::vec3 focus = eye + forward * 20.0f;
    if (forward.y < -0.05f) focus = eye + forward * std::min(-eye.y / forward.y, 60.0f);
    focus.y = 0.0f;
    const glm::vec3 up = std::abs(light.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 view = glm::lookAtLH(focus - light * 40.0f, focus, up);
    const float texel = 2.0f * kShadowReach / float(kShadowMapTexels);
    const glm::vec4 centre = view * glm::vec4(focus, 1.0f);
    view = glm::translate(glm::mat4(1.0f), glm::vec3(std::round(centre.x / texel) * texel - centre.x,
                                                     std::round(centre.y / texel) * texel - centre.y, 0.0f)) * view;
    const glm::mat4 box = glm::orthoLH_NO(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 100.0f);
    return box * view;
}

}  // namespace

void SetUpView(const SceneHost& world, glm::ivec2 screenSize, ViewSetup& view) {
    view = ViewSetup{};
    const Camera* camera = FindCamera(world);
    SetUpLight(world, view);
    if (!camera) return;
    const Transform& t = camera->transform();
    const glm::vec3 eye = t.position();
    // The engine is left-handed like the scene files: +x right, +y up, +z forward.
    view.view = glm::lookAtLH(eye, eye + t.forward(), t.up());
    const float aspect = screenSize.y > 0 ? float(screenSize.x) / float(screenSize.y) : 1.0f;
    view.projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect, camera->nearPlane,
                                            camera->farPlane);
    view.cameraPosition = eye;
    view.lightViewProjection = LightViewProjection(eye, t.forward(), view.lightDirection);
    view.hasCamera = true;
}

int RenderBatcher::SlotFor(RenderFrame& frame, PrimitiveMesh mesh, const std::string& texture, bool castShadows) {
    auto key = std::make_tuple(static_cast<int>(mesh), texture, castShadows);
    auto it = slotOf_.find(key);
    if (it != slotOf_.end()) return it->second;
    const int slot = static_cast<int>(frame.batches.size());
    slotOf_.emplace(std::move(key), slot);
    DrawBatch& batch = frame.batches.emplace_back();
    batch.mesh = mesh;
    batch.texture = texture;
    batch.castShadows = castShadows;
    slots_.emplace_back();
    return slot;
}

void RenderBatcher::Build(const SceneHost& world, RenderFrame& frame) {
    RenderList& list = world.services().Get<RenderList>();
    if (list.reader_ != this || frame_ != &frame || frame.batches.size() != slots_.size()) {
        Restart(list, frame);
    } else {
        for (size_t b = 0; b < slots_.size(); ++b) {
            frame.batches[b].instances.resize(slots_[b].owners.size());  // last frame's particles go
            slots_[b].changed.clear();
        }
    }
    SetUpView(world, frame.screenSize, frame.view);
    for (const RenderList::Removal& gone : list.removed_) {
        slots_[static_cast<size_t>(gone.batch)].owners[gone.index] = nullptr;
        slots_[static_cast<size_t>(gone.batch)].holes.push_back(gone.index);
    }
    list.removed_.clear();
    for (size_t b = 0; b < slots_.size(); ++b)
        if (!slots_[b].holes.empty()) CloseHoles(frame, static_cast<int>(b));
    for (MeshRenderer* r : list.changed_) {
        if (!r) continue;
        r->changedIndex_ = MeshRenderer::kNotQueued;
        Place(frame, *r);
    }
    list.changed_.clear();
    AddParticles(world, frame);
    for (size_t b = 0; b < slots_.size(); ++b) {
        DrawBatch& batch = frame.batches[b];
        Slot& slot = slots_[b];
        MergeChanged(slot.changed, batch.instances.size(), kMaxChangedRanges);
        batch.changed = slot.changed;
        if (slot.changed.empty()) continue;
        batch.previousRevision = batch.revision;
        batch.revision = ++revision_;
    }
}

// Starts over from the full list: the first frame, another frame, or a world another batcher read.
void RenderBatcher::Restart(RenderList& list, RenderFrame& frame) {
    frame.batches.clear();
    slotOf_.clear();
    slots_.clear();
    frame_ = &frame;
    list.reader_ = this;
    list.removed_.clear();
    for (MeshRenderer* r : list.changed_)
        if (r) r->changedIndex_ = MeshRenderer::kNotQueued;
    list.changed_.clear();
    for (MeshRenderer* r : list.live_) r->batch_ = -1;
    for (MeshRenderer* r : list.live_) Place(frame, *r);
}

// Writes the renderer's instance, moving it to another batch when its mesh, texture or
// shadow casting changed.
void RenderBatcher::Place(RenderFrame& frame, MeshRenderer& r) {
    const int slot = SlotFor(frame, r.mesh, SurfaceOf(r).texture, r.castShadows);
    if (r.batch_ >= 0 && r.batch_ != slot) Unplace(frame, r);
    std::vector<InstanceData>& instances = frame.batches[static_cast<size_t>(slot)].instances;
    if (r.batch_ < 0) {
        std::vector<MeshRenderer*>& owners = slots_[static_cast<size_t>(slot)].owners;
        r.batch_ = slot;
        r.batchIndex_ = static_cast<std::uint32_t>(owners.size());
        owners.push_back(&r);
        instances.emplace_back();
    }
    instances[r.batchIndex_] = InstanceOf(r);
    MarkChanged(slot, r.batchIndex_, r.batchIndex_ + 1);
}

// Takes the renderer out of its batch; the batch's last instance fills its place.
void RenderBatcher::Unplace(RenderFrame& frame, MeshRenderer& r) {
    const size_t b = static_cast<size_t>(r.batch_);
    std::vector<MeshRenderer*>& owners = slots_[b].owners;
    std::vector<InstanceData>& instances = frame.batches[b].instances;
    const size_t i = r.batchIndex_;
    if (i + 1 != owners.size()) {
        owners[i] = owners.back();
        owners[i]->batchIndex_ = static_cast<std::uint32_t>(i);
        instances[i] = instances.back();
        MarkChanged(r.batch_, i, i + 1);
    }
    owners.pop_back();
    instances.pop_back();
    r.batch_ = -1;
}

// Fills the places of renderers that left with the batch's last instances.
void RenderBatcher::CloseHoles(RenderFrame& frame, int batch) {
    Slot& slot = slots_[static_cast<size_t>(batch)];
    std::vector<InstanceData>& instances = frame.batches[static_cast<size_t>(batch)].instances;
    auto trim = [&] {
        while (!slot.owners.empty() && !slot.owners.back()) {
            slot.owners.pop_back();
            instances.pop_back();
        }
    };
    std::sort(slot.holes.begin(), slot.holes.end());
    for (size_t hole : slot.holes) {
        trim();
        if (hole >= slot.owners.size()) break;
        slot.owners[hole] = slot.owners.back();
        slot.owners[hole]->batchIndex_ = static_cast<std::uint32_t>(hole);
        instances[hole] = instances.back();
        slot.owners.pop_back();
        instances.pop_back();
        MarkChanged(batch, hole, hole + 1);
    }
    trim();
    slot.holes.clear();
}

// Ranges that touch the last one grow it (a batch written in order stays one range); a long
// list is merged as it goes, so a frame of scattered changes keeps a short one.
void RenderBatcher::MarkChanged(int batch, size_t begin, size_t end) {
    if (end <= begin) return;
    constexpr size_t kMergeAt = 64;
    std::vector<InstanceRange>& changed = slots_[static_cast<size_t>(batch)].changed;
    if (!changed.empty() && begin <= changed.back().end && end >= changed.back().begin) {
        changed.back().begin = std::min(changed.back().begin, begin);
        changed.back().end = std::max(changed.back().end, end);
        return;
    }
    changed.push_back({begin, end});
    if (changed.size() >= kMergeAt) MergeChanged(changed, static_cast<size_t>(-1), kMergeAt / 2);
}

void RenderBatcher::MergeChanged(std::vector<InstanceRange>& changed, size_t count, size_t most) {
    for (InstanceRange& r : changed) r.end = std::min(r.end, count);
    changed.erase(std::remove_if(changed.begin(), changed.end(), [](const InstanceRange& r) { return r.end <= r.begin; }),
                  changed.end());
    std::sort(changed.begin(), changed.end(), [](const InstanceRange& a, const InstanceRange& b) { return a.begin < b.begin; });
    size_t kept = 0;
    for (const InstanceRange& r : changed) {
        if (kept > 0 && r.begin <= changed[kept - 1].end) changed[kept - 1].end = std::max(changed[kept - 1].end, r.end);
        else changed[kept++] = r;
    }
    changed.resize(kept);
    // Too many: the two neighbours with the smallest gap become one, until few enough are left.
    while (changed.size() > most) {
        size_t at = 0;
        for (size_t i = 1; i + 1 < changed.size(); ++i)
            if (changed[i + 1].begin - changed[i].end < changed[at + 1].begin - changed[at].end) at = i;
        changed[at].end = changed[at + 1].end;
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    }
}

// Particles are small glowing cubes flying out from the effect and shrinking away; they
// join the cube batch, so a burst costs no extra draw call.
void RenderBatcher::AddParticles(const SceneHost& world, RenderFrame& frame) {
    const double now = world.now();
    for (const ParticleEffect* p : world.services().Get<RenderList>().particleEffects) {
        if (!p->isActiveAndEnabled() || !p->isPlaying() || p->duration <= 0.0f) continue;
        const float t = float(now - p->startTime());
        const float life = std::clamp(t / p->duration, 0.0f, 1.0f);
        const glm::vec3 origin = p->transform().position();
        const int slot = SlotFor(frame, PrimitiveMesh::Cube, "", true);
        std::vector<InstanceData>& instances = frame.batches[static_cast<size_t>(slot)].instances;
        MarkChanged(slot, instances.size(), instances.size() + static_cast<size_t>(std::max(p->burstCount, 0)));
        for (int i = 0; i < p->burstCount; ++i) {
            const glm::vec3 pos = origin + ParticleDirection(i, p->burstCount) * (p->speed * t) +
                                  glm::vec3(0.0f, -4.0f * t * t, 0.0f);
            const float size = p->size * (1.0f - life);
            const glm::vec4 color = (i % 2 == 1 && p->secondColor.w > 0.0f) ? p->secondColor : p->color;
            InstanceData d;
            d.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), pos), 3.0f * t + float(i), glm::vec3(0.3f, 1, 0.5f)),
                                 glm::vec3(size));
            d.color = color;
            d.emission = glm::vec4(glm::vec3(color) * 0.6f * (1.0f - life), 0.0f);
            instances.push_back(d);
        }
    }
}

RenderStats CountFrame(const RenderFrame& frame) {
    RenderStats s;
    if (frame.view.hasCamera) {
        for (const DrawBatch& b : frame.batches) {
            if (b.instances.empty()) continue;
            s.drawCalls += 1;
            if (frame.view.shadows && b.castShadows) s.shadowDrawCalls += 1;
            s.instances += static_cast<long long>(b.instances.size());
            long long uploaded = 0;
            for (const InstanceRange& r : b.changed)
                if (r.begin < std::min(r.end, b.instances.size()))
                    uploaded += static_cast<long long>(std::min(r.end, b.instances.size()) - r.begin);
            if (uploaded == 0) continue;
            s.instanceUploads += 1;
            s.uploadedInstances += uploaded;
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
