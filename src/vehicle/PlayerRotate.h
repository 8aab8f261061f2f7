#pragma once
// PlayerRotate: turns the vehicle every frame to face the way the stick is pushed, read as an
// absolute direction on the ground (right +x, up +z). No dead zone, no smoothing; a released
// stick keeps the last facing.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class Joystick;
}  // namespace platform

namespace game {

class PlayerRotate : public platform::Component {
public:
    platform::Ref<platform::Joystick> joystick;

    void Start() override { CalculateRotation(); }
    void Update() override { CalculateRotation(); }

    void CalculateRotation();
    glm::vec3 GetLookDirection(float horizontal, float vertical) const;
    // Looks along `lookDirection` with world up as up.
    glm::quat GetLookRotation(float horizontal, float vertical, glm::vec3 lookDirection) const;
};

void RegisterPlayerRotate(platform::ComponentRegistry& r);

}  // namespace game
