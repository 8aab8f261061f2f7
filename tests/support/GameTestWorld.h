#pragma once
// GameTestWorld: the engine's TestWorld with every game component type registered as well,
// so that game tests can build objects from the game's components and load the real scenes.

#include "TestWorld.h"

namespace testing_support {

class GameTestWorld : public TestWorld {
public:
    // `store` null: a fresh in-memory store; `ads` / `secondAdNetwork` as for TestWorld.
    explicit GameTestWorld(std::unique_ptr<platform::ProgressStore> store = nullptr, unsigned long long seed = 1,
                           platform::AdMediationSdk* ads = nullptr, platform::SecondAdNetwork* secondAdNetwork = nullptr,
                           platform::FrameClock clock = platform::FrameClock::Fixed);

    // Loads scene `index` at once and runs 0.6 s, so that the vehicle has come down to the ground.
    void LoadLevel(int index);
    // The vehicle of the running scene (the object tagged as the player).
    platform::GameObject& Player();
};

}  // namespace testing_support
