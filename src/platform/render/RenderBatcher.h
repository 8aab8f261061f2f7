#pragma once
// RenderBatcher: gathers the frame's 3D drawing from the world: the enabled camera's view,
// the directional light, every drawing mesh renderer (grouped by mesh, texture and shadow casting, see
// RenderFrame.h) and the particles of playing particle effects. The batches are kept from
// frame to frame: a frame rewrites only the instances of renderers that joined, left, moved
// or changed their look (the world's RenderList says which), so resting pieces cost
// nothing, and each batch tells the device which instances changed.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace platform {

class RenderList;
class SceneHost;

class RenderBatcher {
public:
    // Fills frame.view and frame.batches for a screen of `frame.screenSize` pixels. The first
    // build of a frame (or of another world, or after another batcher read the world) writes
    // every instance; later ones only what changed.
    void Build(const SceneHost& world, RenderFrame& frame);

private:
    struct Slot {
        std::vector<MeshRenderer*> owners;  // owners[i] drew instance i; null: left this frame
        std::vector<size_t> holes;          // indices of renderers that left, to fill
        std::vector<InstanceRange> changed;  // this frame's writes, in the order they came
    };

    void Restart(RenderList& list, RenderFrame& frame);
    int SlotFor(RenderFrame& frame, PrimitiveMesh mesh, const std::string& texture, bool castShadows);
    void Place(RenderFrame& frame, MeshRenderer& r);
    void Unplace(RenderFrame& frame, MeshRenderer& r);
    void CloseHoles(RenderFrame& frame, int batch);
    void MarkChanged(int batch, size_t begin, size_t end);
    // Sorts and merges a slot's changed ranges within `count` instances, down to `most` ranges.
    static void MergeChanged(std::vector<InstanceRange>& changed, size_t count, size_t most);
    void AddParticles(const SceneHost& world, RenderFrame& frame);

    std::map<std::tuple<int, std::string, bool>, int> slotOf_;  // (mesh, texture, casts) -> index in frame.batches
    std::vector<Slot> slots_;                            // parallel to frame.batches
    const RenderFrame* frame_ = nullptr;                 // the frame the batches are kept in
    std::uint64_t revision_ = 0;                         // last revision given to a batch
};

// Builds the view and projection of the camera that draws (none: hasCamera false).
void SetUpView(const SceneHost& world, glm::ivec2 screenSize, ViewSetup& view);

}  // namespace platform
