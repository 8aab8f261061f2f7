#pragma once
// BeltAnimation: scrolls the texture of the conveyor belt's second material all the time, one
// texture length every `speed` seconds. A speed of 0 or less leaves the belt standing.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
struct Material;
class MeshRenderer;
}  // namespace platform

namespace game {

class BeltAnimation : public platform::Component {
public:
    float speed = 1.0f;  // seconds per full texture cycle

    // Takes the belt renderer's own copy of its second material.
    void Start() override;
    void Update() override { BeltAnim(); }

    void BeltAnim();

    float offset() const { return y; }

private:
    platform::Material* mat();

    platform::Ref<platform::MeshRenderer> renderer_;  // on this object; owns `mat`
    float y = 0.0f;  // texture offset, kept within one cycle
};

void RegisterBeltAnimation(platform::ComponentRegistry& r);

}  // namespace game
