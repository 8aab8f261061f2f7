#pragma once
// Oscillator: swings its object between its starting local position and that position plus
// `movementVector`, in phase with the game clock, and/or spins it about its own axes, every
// frame while enabled. Other components switch it on and off to show activity (the vehicle
// while it drives, the shredder while it works). Put it on a child of a moving object: the
// swing sets the local position outright.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class Oscillator : public platform::Component {
public:
    bool enableTranslation = true;
    glm::vec3 movementVector{0.0f};  // full swing offset, local (parent-relative) coordinates
    float positionPeriod = 3.0f;     // seconds for one full swing cycle
    bool moveOnce = false;           // disable once the far end of the swing is reached
    bool enableRotation = false;
    glm::vec3 rotationVector{0.0f};  // Euler rates, degrees per second per unit of rotaionSpeed
    float rotaionSpeed = 3.0f;
    float movementFactor = 0.0f;     // last swing factor, 0..1
    glm::vec3 startingPos{0.0f};     // local position before the first frame: the near end

    void Start() override;
    void Update() override;

private:
    void Translate();
    void Rotate();
};

void RegisterOscillator(platform::ComponentRegistry& r);

}  // namespace game
