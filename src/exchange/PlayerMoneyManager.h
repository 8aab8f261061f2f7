#pragma once
// PlayerMoneyManager: on the vehicle (tagged "Player"). Takes every bill of a money stack the
// vehicle stands on: each bill is banked (+1) the moment it leaves the stack, then jumps onto
// the vehicle and vanishes.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace game {

class MoneySpawn;
class SoundPlay;

class PlayerMoneyManager : public platform::Component {
public:
    platform::Ref<platform::GameObject> moneyParents;  // where collected bills attach and land
    platform::Ref<SoundPlay> sound;

    // Empties the stack `_money` onto the vehicle; one collect sound and one coin for the lot.
    void GetMoney(MoneySpawn& _money);
};

void RegisterPlayerMoneyManager(platform::ComponentRegistry& r);

}  // namespace game
