#pragma once
// Light: the scene's directional light, shining along its object's forward axis.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;
class RenderList;

class Light : public Component {
public:
    glm::vec4 color{1.0f};
    float intensity = 1.0f;

    // The direction the light travels, in world space (unit length).
    glm::vec3 direction() const;

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderList* list_ = nullptr;  // the world's list while live
};

void RegisterLight(ComponentRegistry& r);

}  // namespace platform
