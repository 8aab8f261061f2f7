/*
 * Supplies the roller's power to the shared station logic, which asks CanGrow before charging and
 * calls Grow only after the new level is stored.
 */
#include "upgrades/PowerUpgrade.h"

#include "feedback/SoundPlay.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progress/StoreKeys.h"
#include "scraping/RollerCollectManager.h"

namespace game {

// The stat goes in by name alone, as the base tests only whether it was saved.
StationKeys PowerUpgrade::Keys() const { return {keys::kPower.name, keys::kPowerPrice, keys::kLevelPower}; }

platform::Text* PowerUpgrade::LevelLabel() const { return powerText.Get(); }

void PowerUpgrade::LoadStat() {
    if (rollerPower) rollerPower->LoadSaved();
}

bool PowerUpgrade::CanGrow() const { return rollerPower && rollerPower->CheckPower(); }

void PowerUpgrade::Grow() {
    if (rollerPower) rollerPower->ChangePower();
}

void RegisterPowerUpgrade(platform::ComponentRegistry& r) {
    RegisterUpgradeStation(r, "PowerUpgrade", "powerText", &PowerUpgrade::powerText, "rollerPower",
                           &PowerUpgrade::rollerPower);
}

}  // namespace game
