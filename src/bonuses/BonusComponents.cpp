/*
 * Passes one component registry to the register function of each bonus component, so a single call
 * makes them all known to it.
 */
#include "bonuses/BonusComponents.h"

#include "bonuses/MoneyBonus.h"
#include "bonuses/PlayAreaChecker.h"
#include "bonuses/RewardedBonusController.h"
#include "bonuses/RewardedConfirmation.h"

namespace game {

void RegisterBonusComponents(platform::ComponentRegistry& r) {
    RegisterMoneyBonus(r);
    RegisterRewardedBonusController(r);
    RegisterRewardedConfirmation(r);
    RegisterPlayAreaChecker(r);
}

}  // namespace game
