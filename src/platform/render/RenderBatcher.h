#pragma once
// RenderBatcher: gathers the frame's 3D drawing from the world: the enabled camera's view,
// the directional light, every enabled mesh renderer on an active object (grouped by mesh
// and texture, see RenderFrame.h) and the particles of playing particle effects. Buffers
// are kept from frame to frame, so a steady scene allocates nothing.

#include <map>
#include <string>
#include <utility>

#include "platform/render/RenderFrame.h"

namespace platform {

class World;

class RenderBatcher {
public:
    // Fills frame.view and frame.batches for a screen of `frame.screenSize` pixels.
    void Build(const World& world, RenderFrame& frame);

private:
    DrawBatch& BatchFor(RenderFrame& frame, PrimitiveMesh mesh, const std::string& texture);
    void AddParticles(const World& world, RenderFrame& frame);

    std::map<std::pair<int, std::string>, size_t> slots_;  // (mesh, texture) -> index in frame.batches
};

// Builds the view and projection of the camera that draws (none: hasCamera false).
void SetUpView(const World& world, glm::ivec2 screenSize, ViewSetup& view);

}  // namespace platform
