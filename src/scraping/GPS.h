#pragma once
// GPS: keeps its object turned, on the ground plane, toward one fixed target set in the scene.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class GPS : public platform::Component {
public:
    platform::Ref<platform::GameObject> lookObject;

    void LateUpdate() override { LookToGarbage(); }
    void LookToGarbage();
};

void RegisterGPS(platform::ComponentRegistry& r);

}  // namespace game
