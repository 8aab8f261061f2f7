#include "platform/render/Camera.h"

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

void RegisterCamera(ComponentRegistry& r) {
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("near", &Camera::nearPlane)
        .Field("far", &Camera::farPlane)
        .Field("priority", &Camera::priority)
        .Method("SetEnabled", &Camera::SetEnabled);
}

}  // namespace platform
