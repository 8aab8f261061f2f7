#include "platform/render/Light.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderList.h"

namespace platform {

Light::~Light() { OnDisable(); }

void Light::OnEnable() {
    list_ = &service<RenderList>();
    list_->Join(list_->lights, *this);
}

void Light::OnDisable() {
    if (list_) list_->Leave(list_->lights, *this);
    list_ = nullptr;
}

glm::vec3 Light::direction() const { return transform().forward(); }

void RegisterLight(ComponentRegistry& r) {
    r.Register<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Method("SetEnabled", &Light::SetEnabled);
}

}  // namespace platform
