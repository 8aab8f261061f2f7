/*
 * Hands the registry to the register functions of the money bank and its icon animation.
 */
#include "progress/ProgressComponents.h"

#include "progress/AddMoneyAnimation.h"
#include "progress/MoneyBankManager.h"

namespace game {

void RegisterProgressComponents(platform::ComponentRegistry& r) {
    RegisterMoneyBankManager(r);
    RegisterAddMoneyAnimation(r);
}

}  // namespace game
