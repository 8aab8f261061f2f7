#include "GameTestWorld.h"

#include "game/GameRegistry.h"

namespace testing_support {

GameTestWorld::GameTestWorld(std::unique_ptr<platform::ProgressStore> store, unsigned long long seed)
    : TestWorld(std::move(store), seed) {
    game::RegisterAllComponents();
}

}  // namespace testing_support
