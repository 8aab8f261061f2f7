/*
 * Passes one registry through the register functions of the three stations and of the zone that
 * opens them.
 */
#include "upgrades/UpgradeComponents.h"

#include "upgrades/CapacityUpgrade.h"
#include "upgrades/PowerUpgrade.h"
#include "upgrades/SpeedUpgrade.h"
#include "upgrades/UpgradeOpen.h"

namespace game {

void RegisterUpgradeComponents(platform::ComponentRegistry& r) {
    RegisterPowerUpgrade(r);
    RegisterSpeedUpgrade(r);
    RegisterCapacityUpgrade(r);
    RegisterUpgradeOpen(r);
}

}  // namespace game
