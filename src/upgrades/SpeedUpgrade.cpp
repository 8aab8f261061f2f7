/*
 * Supplies the vehicle's speed to the shared station logic by passing its questions and its growth
 * step on to PlayerMove. LoadStat keeps its empty base version, because PlayerMove reads the saved
 * speed in its own Awake.
 */
#include "upgrades/SpeedUpgrade.h"

#include "feedback/SoundPlay.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progress/StoreKeys.h"
#include "vehicle/PlayerMove.h"

namespace game {

StationKeys SpeedUpgrade::Keys() const { return {keys::kSpeed.name, keys::kSpeedPrice, keys::kLevelSpeed}; }

platform::Text* SpeedUpgrade::LevelLabel() const { return speedText.Get(); }

bool SpeedUpgrade::CanGrow() const { return playerMove && playerMove->SendMaximumInfo(); }

void SpeedUpgrade::Grow() {
    if (playerMove) playerMove->ChangeMaxSpeed();
}

void RegisterSpeedUpgrade(platform::ComponentRegistry& r) {
    RegisterUpgradeStation(r, "SpeedUpgrade", "speedText", &SpeedUpgrade::speedText, "playerMove",
                           &SpeedUpgrade::playerMove);
}

}  // namespace game
