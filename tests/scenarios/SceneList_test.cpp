// The game's own scene list and scene files, loaded through the engine's scene manager.

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "platform/scenes/SceneManager.h"

using namespace platform;
using testing_support::GameTestWorld;

namespace {

// Asks for a scene change from inside a frame.
struct Switcher : Component {
    int target = 1;
    bool asked = false;
    void Update() override {
        if (asked) return;
        asked = true;
        world().scenes().LoadScene(target);
    }
};

class SceneListTest : public ::testing::Test {
protected:
    SceneManager& scenes() { return tw.world().scenes(); }
    GameTestWorld tw;
};

TEST_F(SceneListTest, SceneListOfTheAssetsHasBootLoaderAndALevel) {
    EXPECT_EQ(scenes().listError(), "");
    EXPECT_EQ(scenes().sceneCount(), 32);  // boot, loader and thirty levels
    EXPECT_EQ(scenes().GetActiveSceneIndex(), -1);
    for (int i = 0; i < scenes().sceneCount(); ++i) {
        scenes().LoadSceneNow(i);
        EXPECT_EQ(scenes().GetActiveSceneIndex(), i);
    }
    EXPECT_EQ(tw.scene().name(), "level30");
    EXPECT_NE(tw.scene().Find("Floor"), nullptr);
}

TEST_F(SceneListTest, LoadSceneFromAFrameBuildsTheLevelFile) {
    scenes().LoadSceneNow(0);
    Switcher& s = tw.Create("switch").AddComponent<Switcher>();
    s.target = 2;
    Ref<Switcher> watch(&s);
    tw.Step();
    EXPECT_EQ(scenes().GetActiveSceneIndex(), 2);
    EXPECT_FALSE(watch);
    EXPECT_EQ(tw.scene().Find("Floor")->transform().childCount(), 720);  // the first level's floor pieces: 20 x 36
}

}  // namespace
