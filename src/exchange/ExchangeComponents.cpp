/*
 * Passes one registry on to the registration function of each exchange component, so a caller
 * needs a single call for the group.
 */
#include "exchange/ExchangeComponents.h"

#include "exchange/BeltAnimation.h"
#include "exchange/MoneySpawn.h"
#include "exchange/PlayerMoneyManager.h"
#include "exchange/ShredderCollectManager.h"

namespace game {

void RegisterExchangeComponents(platform::ComponentRegistry& r) {
    RegisterMoneySpawn(r);
    RegisterPlayerMoneyManager(r);
    RegisterShredderCollectManager(r);
    RegisterBeltAnimation(r);
}

}  // namespace game
