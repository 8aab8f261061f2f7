#pragma once
// UpgradeOpen: the upgrade zone, a trigger zone the vehicle (tagged "Player") drives onto.
// While the vehicle stays inside, the upgrade menu is shown and the three stations choose
// their buttons on every physics step (power, speed, capacity); when it leaves, the menu hides.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class CapacityUpgrade;
class PowerUpgrade;
class SpeedUpgrade;

class UpgradeOpen : public platform::Component {
public:
    platform::Ref<platform::GameObject> upgradeMenu;  // the menu panel
    platform::Ref<SpeedUpgrade> speed;
    platform::Ref<CapacityUpgrade> capacity;
    platform::Ref<PowerUpgrade> power;

    void OnTriggerStay(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

void RegisterUpgradeOpen(platform::ComponentRegistry& r);

}  // namespace game
