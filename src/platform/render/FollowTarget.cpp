#include "platform/render/FollowTarget.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace platform {

void FollowTarget::Start() {
    if (target) offset_ = transform().position() - target->position();
}

void FollowTarget::LateUpdate() {
    if (!target) return;
    const glm::vec3 here = transform().position();
    const glm::vec3 wanted = target->position() + offset_;
    transform().SetPosition(glm::clamp(glm::mix(here, wanted, followAxes), minPosition, maxPosition));
}

void RegisterFollowTarget(ComponentRegistry& r) {
    r.Register<FollowTarget>("FollowTarget")
        .Required("target", &FollowTarget::target)
        .Field("followAxes", &FollowTarget::followAxes)
        .Field("minPosition", &FollowTarget::minPosition)
        .Field("maxPosition", &FollowTarget::maxPosition);
}

}  // namespace platform
