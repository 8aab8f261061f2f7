#include "exchange/BeltAnimation.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/world/World.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {
constexpr size_t kBeltMaterial = 1;
}  // namespace

void BeltAnimation::Start() {
    renderer_ = GetComponent<platform::MeshRenderer>();
    mat();  // the renderer's own copy from now on
}

void BeltAnimation::BeltAnim() {
    if (speed <= 0.0f) return;
    // The offset repeats every whole cycle; keeping it below 1 keeps its precision.
    y = std::fmod(y + world().time().deltaTime / speed, 1.0f);
    if (platform::Material* m = mat()) m->textureOffset = glm::vec2(0.0f, y);
}

platform::Material* BeltAnimation::mat() { return renderer_ ? &renderer_->material(kBeltMaterial) : nullptr; }

void RegisterBeltAnimation(platform::ComponentRegistry& r) {
    r.Register<BeltAnimation>("BeltAnimation").Field("speed", &BeltAnimation::speed);
}

}  // namespace game
