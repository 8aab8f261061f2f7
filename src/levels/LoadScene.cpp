#include "levels/LoadScene.h"

#include "levels/SceneLoading.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/FillBar.h"
#include "platform/world/World.h"
#include "progress/StoreKeys.h"

namespace game {

void LoadScene::Start() {
    const platform::ProgressStore& store = world().store();
    if (store.HasKey(keys::kLevel)) {
        const int saved = store.Get(keys::kLevel);
        if (IsLevelIndex(world(), saved)) {
            if (screen) screen->SetActive(true);
            StartRoutine(LoadAsynchronously(saved));
            return;
        }
        // The scene list no longer has that level (it shrank, or the value is not a level):
        // start from the first level as on a fresh install.
        world().log().Warning("saved \"Level\" " + std::to_string(saved) +
                              " is not a level of the scene list; starting the first level");
    }
    world().scenes().LoadScene(scene().buildIndex() + 1);
}

platform::Routine LoadScene::LoadAsynchronously(int sceneIndex) { return LoadSceneBehindBar(*this, bar, sceneIndex); }

void RegisterLoadScene(platform::ComponentRegistry& r) {
    r.Register<LoadScene>("LoadScene").Required("bar", &LoadScene::bar).Field("screen", &LoadScene::screen);
}

}  // namespace game
