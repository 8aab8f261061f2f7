/*
 * Links the trigger zone to the menu and the stations. Contact by the player shows the panel and
 * has each station recheck its buttons, so a balance that changes while the vehicle stands there
 * is reflected at once. Leaving only hides the panel; the stations keep their state.
 */
#include "upgrades/UpgradeOpen.h"

#include "game/Tags.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "upgrades/CapacityUpgrade.h"
#include "upgrades/PowerUpgrade.h"
#include "upgrades/SpeedUpgrade.h"

namespace game {

void UpgradeOpen::OnTriggerStay(platform::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    if (upgradeMenu) upgradeMenu->SetActive(true);
    if (power) power->CheckIfHaveMoney();
    if (speed) speed->CheckIfHaveMoney();
    if (capacity) capacity->CheckIfHaveMoney();
}

void UpgradeOpen::OnTriggerExit(platform::Collider& other) {
    if (other.gameObject().CompareTag(tags::kPlayer) && upgradeMenu) upgradeMenu->SetActive(false);
}

void RegisterUpgradeOpen(platform::ComponentRegistry& r) {
    r.Register<UpgradeOpen>("UpgradeOpen")
        .Required("upgradeMenu", &UpgradeOpen::upgradeMenu)
        .Required("speed", &UpgradeOpen::speed)
        .Required("capacity", &UpgradeOpen::capacity)
        .Required("power", &UpgradeOpen::power);
}

}  // namespace game
