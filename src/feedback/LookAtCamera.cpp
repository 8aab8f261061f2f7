#include "feedback/LookAtCamera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace game {

namespace {
// Below this squared horizontal distance the camera counts as straight above or below.
constexpr float kVerticalSqr = 1e-10f;
}  // namespace

void LookAtCamera::Start() { cam = platform::FindMainCamera(scene()); }

void LookAtCamera::Update() {
    if (!cam) return;
    platform::Transform& self = transform();
    const glm::vec3 d = cam->transform().position() - self.position();
    if (d.x * d.x + d.z * d.z < kVerticalSqr) return;
    self.SetRotation(glm::quatLookAtLH(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void RegisterLookAtCamera(platform::ComponentRegistry& r) { r.Register<LookAtCamera>("LookAtCamera"); }

}  // namespace game
