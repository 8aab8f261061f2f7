#pragma once
// CapacityUpgrade: the upgrade station of the roller's capacity (how many pieces its load
// takes). Everything but the fields below and its row of the table in UpgradeStation.h is
// shared with the other stations.

#include "upgrades/UpgradeStation.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class RollerCollectManager;

class CapacityUpgrade : public UpgradeStation {
public:
    platform::Ref<platform::Text> capacityText;  // "Lvl." and the level, or "MAX"
    platform::Ref<RollerCollectManager> rollerCollectCapacity;

protected:
    StationKeys Keys() const override;
    platform::Text* LevelLabel() const override;
    void LoadStat() override;
    bool CanGrow() const override;
    void Grow() override;
};

void RegisterCapacityUpgrade(platform::ComponentRegistry& r);

}  // namespace game
