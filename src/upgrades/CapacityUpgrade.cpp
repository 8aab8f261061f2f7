/*
 * Ties the shared station logic to the roller's load: the base class decides when to draw, charge
 * and grow, and these overrides answer with store keys, a label and calls to RollerCollectManager.
 */
#include "upgrades/CapacityUpgrade.h"

#include "feedback/SoundPlay.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progress/StoreKeys.h"
#include "scraping/RollerCollectManager.h"

namespace game {

StationKeys CapacityUpgrade::Keys() const { return {keys::kMaxCollect.name, keys::kMaxCollectPrice, keys::kLevelCapacity}; }

platform::Text* CapacityUpgrade::LevelLabel() const { return capacityText.Get(); }

void CapacityUpgrade::LoadStat() {
    if (rollerCollectCapacity) rollerCollectCapacity->LoadSaved();
}

// An unset roller counts as unable to grow, which the base class draws as "MAX" and refuses to
// sell.
bool CapacityUpgrade::CanGrow() const { return rollerCollectCapacity && rollerCollectCapacity->CheckMaxCollect(); }

void CapacityUpgrade::Grow() {
    if (rollerCollectCapacity) rollerCollectCapacity->ChangeMaxCollect();
}

void RegisterCapacityUpgrade(platform::ComponentRegistry& r) {
    RegisterUpgradeStation(r, "CapacityUpgrade", "capacityText", &CapacityUpgrade::capacityText, "rollerCollectCapacity",
                           &CapacityUpgrade::rollerCollectCapacity);
}

}  // namespace game
