/*
 * Keeps the saved level in step with the running scene and picks the scene that follows. Start
 * writes the scene's index to the store, and ChangeToNextScene either moves on by one or wraps
 * round.
 */
#include "levels/NextLevelManager.h"

#include "levels/SceneLoading.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/world/World.h"
#include "progress/StoreKeys.h"
#include "publisher/BrindleSDK.h"

namespace game {

void NextLevelManager::Start() {
    const int index = scene().buildIndex();
    platform::ProgressStore& store = world().store();
    platform::StoreOperation levelChange(store);
    // A resumed level already has its index saved, so its start is not reported again.
    if (store.HasKey(keys::kLevel) && store.Get(keys::kLevel) == index) return;
    BrindleSDK::TrackLevelEvents(LevelEvents::Start, index);
    store.Set(keys::kLevel, index);
}

void NextLevelManager::ChangeToNextScene() {
    const int index = scene().buildIndex();
    platform::SceneManager& scenes = world().scenes();
    BrindleSDK::TrackLevelEvents(LevelEvents::Complete, index);
    // With five scenes, index 4 is the last level and wraps to 2. The wiped store lets that level
    // report its start again.
    if (IsLevelIndex(world(), index) && index == scenes.sceneCount() - 1) {
        platform::StoreOperation clearAll(world().store());
        world().store().DeleteAll();
        scenes.LoadScene(kFirstLevelIndex);
        return;
    }
    scenes.LoadScene(index + 1);
}

void RegisterNextLevelManager(platform::ComponentRegistry& r) {
    r.Register<NextLevelManager>("NextLevelManager").Method("ChangeToNextScene", &NextLevelManager::ChangeToNextScene);
}

}  // namespace game
