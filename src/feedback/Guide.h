#pragma once
// Guide: the tutorial pointer (the hand and its hint). It shows until the player first taps
// the screen anywhere, then writes "Guide" = "OK" and removes its object; from then on it
// removes itself before its first frame in every scene, until the clear-all after the last
// level. It only reads the pointer: the same tap still reaches the joystick and the buttons.

#include "platform/core/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class Guide : public platform::Component {
public:
    void Start() override;
    void Update() override;
};

void RegisterGuide(platform::ComponentRegistry& r);

}  // namespace game
