#include "GameTestWorld.h"

#include "game/GameRegistry.h"

namespace testing_support {

GameTestWorld::GameTestWorld(std::unique_ptr<platform::ProgressStore> store, unsigned long long seed,
                             platform::AdMediationSdk* ads, platform::SecondAdNetwork* secondAdNetwork)
    : TestWorld(std::move(store), seed, ads, secondAdNetwork) {
    game::RegisterAllComponents();
}

}  // namespace testing_support
