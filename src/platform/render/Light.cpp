#include "platform/render/Light.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

namespace platform {

glm::vec3 Light::direction() const { return transform().forward(); }

void RegisterLight(ComponentRegistry& r) {
    r.Register<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Method("SetEnabled", &Light::SetEnabled);
}

}  // namespace platform
