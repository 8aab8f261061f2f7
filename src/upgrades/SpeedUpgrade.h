#pragma once
// SpeedUpgrade: the upgrade station of the vehicle's speed. Everything but the fields below
// and its row of the table in UpgradeStation.h is shared with the other stations.

#include "upgrades/UpgradeStation.h"

namespace platform {
class ComponentRegistry;
}

namespace game {

class PlayerMove;

class SpeedUpgrade : public UpgradeStation {
public:
    platform::Ref<platform::Text> speedText;  // "Lvl." and the level, or "MAX"
    platform::Ref<PlayerMove> playerMove;

protected:
    StationKeys Keys() const override;
    platform::Text* LevelLabel() const override;
    bool CanGrow() const override;
    void Grow() override;
};

void RegisterSpeedUpgrade(platform::ComponentRegistry& r);

}  // namespace game
