#pragma once
// FollowTarget: keeps its object at the offset from `target` it had before its first frame,
// along the axes that `followAxes` marks (1 follows, 0 stays), after every frame's movement.
// The play camera uses it to follow the vehicle over the floor without copying its turns.
// `minPosition` / `maxPosition` bound the followed position (world units, per axis): the play
// camera stops where the yard ends, so it never shows more than the yard behind the stations.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

class ComponentRegistry;

class FollowTarget : public Component {
public:
    Ref<Transform> target;
    glm::vec3 followAxes{1.0f, 0.0f, 1.0f};
    glm::vec3 minPosition{-1e9f};
    glm::vec3 maxPosition{1e9f};

    void Start() override;
    void LateUpdate() override;

private:
    glm::vec3 offset_{0.0f};
};

void RegisterFollowTarget(ComponentRegistry& r);

}  // namespace platform
