// Every scene of the real scene list builds, the checks of its components included.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "exchange/MoneySpawn.h"
#include "levels/PlayerComeToScene.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneFile.h"
#include "scraping/RollerCollectManager.h"

using testing_support::GameTestWorld;

namespace {

TEST(RealScenes, EveryListedSceneBuildsWithItsSlotLayoutsAndCamerasAccepted) {
    const std::string dir = GameTestWorld::AssetsDir() + "/scenes/";
    std::ifstream list(dir + "list.json");
    ASSERT_TRUE(list) << "no scene list in " << dir;
    const nlohmann::json files = nlohmann::json::parse(list).at("scenes");
    ASSERT_GE(files.size(), 3u);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string file = files[i].get<std::string>();
        SCOPED_TRACE(file);
        GameTestWorld tw;
        std::string error;
        tw.world().RequestScene(
            static_cast<int>(i), file, [&](platform::Scene& s) { BuildScene(platform::ReadSceneFile(dir + file), s); },
            [&](const std::exception& e) { error = e.what(); });
        EXPECT_EQ(error, "");
        EXPECT_EQ(tw.scene().name(), file);
        if (i < 2) continue;  // boot and loader
        // A level holds what the checks look at: the roller, a money stack, the finish sequence.
        EXPECT_NE(tw.scene().FindObjectOfType<game::RollerCollectManager>(), nullptr);
        EXPECT_NE(tw.scene().FindObjectOfType<game::MoneySpawn>(), nullptr);
        EXPECT_NE(tw.scene().FindObjectOfType<game::PlayerComeToScene>(), nullptr);
    }
}

}  // namespace
