#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderList.h"

namespace platform {

Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() {
    list_ = &service<RenderList>();
    list_->Join(list_->cameras, *this);
}

void Camera::OnDisable() {
    if (list_) list_->Leave(list_->cameras, *this);
    list_ = nullptr;
}

Camera* FindMainCamera(const Scene& scene) {
    Camera* best = nullptr;
    for (Camera* c : scene.FindObjectsOfType<Camera>())
        if (c->enabled() && (!best || c->priority > best->priority)) best = c;
    return best;
}

float VerticalFieldOfView(const Camera& camera, float aspect) {
    if (!(camera.minHorizontalFieldOfView > 0.0f) || !(aspect > 0.0f)) return camera.fieldOfView;
    const float halfAcross = glm::radians(std::min(camera.minHorizontalFieldOfView, 170.0f)) * 0.5f;
    const float needed = glm::degrees(2.0f * std::atan(std::tan(halfAcross) / aspect));
    return std::max(camera.fieldOfView, std::min(needed, 170.0f));
}

void RegisterCamera(ComponentRegistry& r) {
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
        .Field("near", &Camera::nearPlane)
        .Field("far", &Camera::farPlane)
        .Field("priority", &Camera::priority)
        .Method("SetEnabled", &Camera::SetEnabled);
}

}  // namespace platform
