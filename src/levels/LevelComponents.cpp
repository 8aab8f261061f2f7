/*
 * Gathers the registration of the level-flow components behind one call, so whoever fills the
 * registry needs none of their headers.
 */
#include "levels/LevelComponents.h"

#include "levels/BrindleSDKSceneSample.h"
#include "levels/LoadScene.h"
#include "levels/NextLevelManager.h"
#include "levels/PlayerComeToScene.h"

namespace game {

void RegisterLevelComponents(platform::ComponentRegistry& r) {
    RegisterBrindleSDKSceneSample(r);
    RegisterLoadScene(r);
    RegisterNextLevelManager(r);
    RegisterPlayerComeToScene(r);
}

}  // namespace game
