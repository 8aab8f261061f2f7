/*
 * Reaches the scene, world and services through the owning object, so those accessors need
 * gameObject_ to be set, and turns enabling into notifications.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Scene& Component::scene() const { return gameObject_->scene(); }
World& Component::world() const { return gameObject_->scene().world(); }
const ServiceTable& Component::services() const { return gameObject_->scene().host().services(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Under an inactive object only the flag changes.
    if (!gameObject_->activeInHierarchy()) return;
    Scene& s = scene();
    if (value) s.ActivateComponent(*this);
    else if (enableNotified_) {
        // Cleared before the call, so a SetEnabled made inside OnDisable does not find the old
        // notification still open.
        enableNotified_ = false;
        OnDisable();
    }
}

}  // namespace platform
