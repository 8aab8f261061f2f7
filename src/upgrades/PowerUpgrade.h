#pragma once
// PowerUpgrade: the upgrade station of the roller's power (how hard a piece it
// takes without slowing the vehicle). Everything but the fields below and its
// row of the table in UpgradeStation.h is shared with the other stations.

#include "upgrades/UpgradeStation.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class RollerCollectManager;

class PowerUpgrade : public UpgradeStation {
public:
    platform::Ref<platform::Text> powerText;  // "Lvl." and the level, or "MAX"
    platform::Ref<RollerCollectManager> rollerPower;

protected:
    StationKeys Keys() const override;
    platform::Text* LevelLabel() const override;
    void LoadStat() override;
    bool CanGrow() const override;
    void Grow() override;
};

void RegisterPowerUpgrade(platform::ComponentRegistry& r);

}  // namespace game
