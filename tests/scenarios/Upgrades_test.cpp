// The upgrade zone on the real level scenes: the menu shows while the vehicle stands on the pad,
// saved stats at their limit draw "MAX", the vehicle is stopped by the shredder's body and the
// station posts, and a scripted run earns money and buys every upgrade by tapping its button.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameTestWorld.h"
#include "app/HeadlessRunner.h"
#include "exchange/ShredderCollectManager.h"
#include "game/Level.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Text.h"
#include "progress/StoreKeys.h"
#include "scraping/RollerCollectManager.h"
#include "upgrades/CapacityUpgrade.h"
#include "upgrades/PowerUpgrade.h"
#include "upgrades/SpeedUpgrade.h"
#include "upgrades/UpgradeOpen.h"

using testing_support::TempDir;
using testing_support::GameTestWorld;

namespace {


class UpgradeZone : public ::testing::Test {
protected:
    void Load(int index = game::kFirstLevelIndex) {
        tw.LoadLevel(index);
    }
    platform::Scene& S() { return tw.scene(); }
    platform::GameObject& Player() { return tw.Player(); }
    game::UpgradeOpen& Zone() { return *S().FindObjectOfType<game::UpgradeOpen>(); }
    platform::GameObject& Menu() { return *Zone().upgradeMenu; }
    std::vector<game::UpgradeStation*> Stations() { return {Zone().power.Get(), Zone().speed.Get(), Zone().capacity.Get()}; }
    std::vector<platform::Text*> LevelLabels() {
        return {Zone().power->powerText.Get(), Zone().speed->speedText.Get(), Zone().capacity->capacityText.Get()};
    }
    void Place(glm::vec3 at) {
        at.y = Player().transform().position().y;
        Player().transform().SetPosition(at);
    }
    // Holds the stick in `direction` for `seconds`, with the vehicle driving through its mover.
    // The pointer is held in the top strip, where no tap target lies, as the window's keys do.
    void Drive(glm::vec2 direction, double seconds) {
        tw.input().Hold({540, 1910});
        tw.input().SetStick(direction);
        tw.StepSeconds(seconds);
        tw.input().SetStick({0, 0});
        tw.input().Release();
        tw.Step();
    }

    GameTestWorld tw;
};

TEST_F(UpgradeZone, TheMenuShowsOnThePadWithEveryStationAtLevelOneAndHidesOffIt) {
    Load();
    EXPECT_FALSE(Menu().activeSelf());
    const glm::vec3 pad = Zone().transform().position();
    Place(pad);
    tw.Step(2);
    ASSERT_TRUE(Menu().activeInHierarchy());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        game::UpgradeStation& station = *Stations()[i];
        EXPECT_EQ(LevelLabels()[i]->text, "Lvl.1");
        EXPECT_EQ(station.priceText->text, std::to_string(station.price));
        EXPECT_GT(station.price, 0);
        EXPECT_LE(station.price, 20);  // less than one load of the first level's roller
        EXPECT_TRUE(station.buttonType[0]->activeInHierarchy());
        EXPECT_FALSE(station.buttonType[1]->activeInHierarchy());
    }
    Place(pad + glm::vec3(0, 0, 6));
    tw.Step(2);
    EXPECT_FALSE(Menu().activeSelf());
}

// The stations come before the vehicle in the level file: they still see the roller's saved
// power and capacity when they first draw.
TEST_F(UpgradeZone, SavedStatsAtTheirLimitDrawMaxAtLevelStart) {
    tw.store().Set(game::keys::kPower, 13);
    tw.store().Set(game::keys::kPowerPrice, 210);
    tw.store().Set(game::keys::kSpeed, 17.0f);
    tw.store().Set(game::keys::kSpeedPrice, 230);
    tw.store().Set(game::keys::kMaxCollect, 1500);
    tw.store().Set(game::keys::kMaxCollectPrice, 750);
    Load(game::kFirstLevelIndex + 1);
    Place(Zone().transform().position());
    tw.Step(2);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Stations()[i]->atMax());
        EXPECT_EQ(LevelLabels()[i]->text, "MAX");
        EXPECT_FALSE(Stations()[i]->buttonType[0]->activeInHierarchy());
        EXPECT_FALSE(Stations()[i]->buttonType[1]->activeInHierarchy());
    }
}

TEST_F(UpgradeZone, TheShredderBodyStopsTheVehicleWhileItsZoneStillTakesTheLoad) {
    Load();
    auto& shredder = *S().FindObjectOfType<game::ShredderCollectManager>();
    const glm::vec3 at = shredder.transform().position();
    auto& roller = *S().FindObjectOfType<game::RollerCollectManager>();
    Place({0, 0, 1.2f});  // the roller over the first row of pieces
    tw.Step(2);
    ASSERT_FALSE(roller.particleList.empty());
    Place(at + glm::vec3(0, 0, 4));
    tw.Step();
    Drive({0, -1}, 2.0);  // straight at the body for 10 units' worth
    const glm::vec3 p = Player().transform().position();
    EXPECT_GT(p.z, at.z + 1.2f + 0.5f);  // outside the body (half size 1.2, vehicle radius 0.6)
    EXPECT_LT(p.z, at.z + 1.2f + 0.7f);  // and right against it
    EXPECT_TRUE(roller.particleList.empty());  // the roller reached into the station's zone
}

TEST_F(UpgradeZone, TheStationPostsAreSolid) {
    Load();
    const game::UpgradeStation& power = *Zone().power;
    const glm::vec3 post = power.transform().position();
    Place(post - glm::vec3(0, 0, 3));
    tw.Step();
    Drive({0, 1}, 1.5);  // 7.5 units' worth, straight at the post
    EXPECT_LT(Player().transform().position().z, post.z - 0.4f - 0.5f);
}

struct StoreValue {
    const char* key;
    double value;
};

// Runs scraper headless on `scene` for `seconds` with a script of tools/, on the store in
// `dataDir`, and checks the dumped store against `expected`.
void RunScript(const std::string& script, const std::string& scene, const std::string& seconds,
               const TempDir& dataDir, const std::vector<StoreValue>& expected) {
    SCOPED_TRACE(script);
    std::ostringstream out, err;
    const int status = game::RunScraper({"--headless", "--scene", scene, "--seconds", seconds, "--input",
                                         std::string(SCRAPER_SOURCE_ASSETS) + "/../tools/" + script, "--data-dir",
                                         dataDir.path().string(), "--dump-store"},
                                        out, err);
    ASSERT_EQ(status, game::kExitOk) << err.str();
    const nlohmann::json store = nlohmann::json::parse(out.str());
    for (const StoreValue& e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(store.contains(e.key));
        EXPECT_DOUBLE_EQ(store[e.key].get<double>(), e.value);
    }
}

// tools/upgrade_input.txt: two loads through the shredder, the bills banked, and the three buy
// buttons tapped in the zone; the store holds the new levels, prices and stats. Then, on the
// second level (the first shows no ads), tools/upgrade_rewarded_input.txt taps capacity's
// rewarded button and watches the local ad network's ad to its end: the level and the capacity
// rise, the price and the balance stay.
TEST(UpgradeScript, EarnsMoneyBuysEachUpgradeThenTakesOneForARewardedAd) {
    TempDir data;
    RunScript("upgrade_input.txt", "2", "14", data,
              {{"LevelPower", 2}, {"PowerPrice", 30}, {"Power", 1},
               {"LevelSpeed", 2}, {"SpeedPrice", 20}, {"Speed", 6.0},
               {"LevelCapacity", 2}, {"MaxCollectPrice", 20}, {"MaxCollect", 45},
               {"Money", 40 - 15 - 10 - 10}});
    RunScript("upgrade_rewarded_input.txt", "3", "12", data,
              {{"LevelCapacity", 3}, {"MaxCollectPrice", 20}, {"MaxCollect", 65},
               {"LevelPower", 2}, {"LevelSpeed", 2}, {"Money", 5}});
}

}  // namespace
