#pragma once
// RenderList: the world's components that draw, kept as they become live (enabled, on an
// active object) and stop being so, so a frame never searches the scene for them:
//  - mesh renderers, with what happened to them since the batcher last looked (joined, moved,
//    changed their look, left): a frame costs what changed, not how many pieces lie still.
//    One batcher reads a world's changes; another one taking over starts from the full list.
//  - the few cameras, lights and particle effects, in the order they became live.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

class Camera;
class Light;
class MeshRenderer;
class ParticleEffect;
class RenderBatcher;

class RenderList {
public:
    RenderList() = default;
    ~RenderList();
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;

    // Called by MeshRenderer: it starts or stops drawing, or its transform, mesh or material changed.
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void MarkChanged(MeshRenderer& r);
    size_t rendererCount() const { return live_.size(); }

    // Called by Camera, Light and ParticleEffect as they become live and stop being so.
    template <class T>
    void Join(std::vector<T*>& list, T& c) {
        if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
    }
    template <class T>
    void Leave(std::vector<T*>& list, T& c) {
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<ParticleEffect*> particleEffects;

private:
    friend class RenderBatcher;

    // Where a renderer that left was drawn: its batch and instance index.
    struct Removal {
        int batch;
        size_t index;
    };

    void Unqueue(MeshRenderer& r);

    std::vector<MeshRenderer*> live_;
    std::vector<MeshRenderer*> changed_;  // live renderers to (re)write; null: it left since
    std::vector<Removal> removed_;
    const RenderBatcher* reader_ = nullptr;  // the batcher the queued changes are for
};

}  // namespace platform
