/*
 * Adds the game's component types to the engine's test world and gives tests a settled level and
 * its vehicle.
 */
#include "GameTestWorld.h"

#include "app/GameRegistry.h"
#include "game/Tags.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"

namespace testing_support {

GameTestWorld::GameTestWorld(std::unique_ptr<platform::ProgressStore> store, unsigned long long seed,
                             platform::AdMediationSdk* ads, platform::SecondAdNetwork* secondAdNetwork,
                             platform::FrameClock clock)
    : TestWorld(std::move(store), seed, ads, secondAdNetwork, clock) {
    game::RegisterAllComponents();
}

void GameTestWorld::LoadLevel(int index) {
    world().scenes().LoadSceneNow(index);
    StepSeconds(0.6);
}

// The result of the lookup is dereferenced unchecked, so a scene with a tagged player must be
// running.
platform::GameObject& GameTestWorld::Player() { return *scene().FindWithTag(game::tags::kPlayer); }

}  // namespace testing_support
