#pragma once
// SeaAnimation: scrolls the texture of a water surface diagonally, for ever. Each frame both
// offsets move by frameTime / speed texture repeats, x up and y down, never wrapped. Works on
// its mesh renderer's own copy of material 0, so other surfaces sharing the material keep
// their own offsets. A speed of 0 leaves the water standing.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
struct Material;
class MeshRenderer;
}  // namespace platform

namespace game {

class SeaAnimation : public platform::Component {
public:
    float speed = 1.0f;  // slowness: seconds per texture repeat along each axis

    // Takes the renderer's own copy of its material (`mat`).
    void Start() override;
    void Update() override { SeaFunction(); }

    void SeaFunction();

    float offsetX() const { return x; }
    float offsetY() const { return y; }

private:
    platform::Material* mat();

    platform::Ref<platform::MeshRenderer> renderer_;  // on this object; owns the material copy
    float x = 0.0f;
    float y = 0.0f;
};

void RegisterSeaAnimation(platform::ComponentRegistry& r);

}  // namespace game
