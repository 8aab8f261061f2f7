// The core loop on the first level scene: collect pieces into the load, shred them into bills,
// bank the bills, restart mid-level, and clear the floor to finish the level.

#include <algorithm>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "exchange/MoneySpawn.h"
#include "exchange/ShredderCollectManager.h"
#include "game/Level.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/FillBar.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"
#include "vehicle/PlayerMove.h"

using testing_support::GameTestWorld;

namespace {


class CoreLoop : public ::testing::Test {
protected:
    void Load(int index = game::kFirstLevelIndex) {
        tw.LoadLevel(index);
    }
    platform::Scene& S() { return tw.scene(); }
    platform::GameObject& Player() { return tw.Player(); }
    game::RollerCollectManager& Roller() { return *S().FindObjectOfType<game::RollerCollectManager>(); }
    game::ScrapeFloorsManager& Floor() { return *S().FindObjectOfType<game::ScrapeFloorsManager>(); }
    game::MoneySpawn& Stack() { return *S().FindObjectOfType<game::MoneySpawn>(); }
    game::MoneyBankManager& Bank() { return *S().FindObjectOfType<game::MoneyBankManager>(); }
    platform::FillBar& Bar() { return *Floor().bar; }
    glm::vec3 ShredderPosition() { return S().FindObjectOfType<game::ShredderCollectManager>()->transform().position(); }

    // Drives the vehicle in a straight line to `to` at 5 units a second, one frame at a time.
    void DriveTo(glm::vec3 to) {
        platform::Transform& t = Player().transform();
        to.y = t.position().y;
        constexpr float kStep = 5.0f / 60.0f;
        while (glm::distance(t.position(), to) > kStep) {
            t.SetPosition(t.position() + glm::normalize(to - t.position()) * kStep);
            StepFrame();
        }
        t.SetPosition(to);
        StepFrame();
    }
    void StepFrame() {
        tw.Step();
        lowestSpeed = std::min(lowestSpeed, Player().GetComponent<game::PlayerMove>()->mSpeed);
    }
    // Drives along the first row of pieces (z = 2.5) until the load is full or the row ends.
    void CollectRow() {
        DriveTo({-6.0f, 0, 1.2f});
        for (float x = -6.0f; x <= 6.0f && !Roller().full(); x += 0.25f) DriveTo({x, 0, 1.2f});
    }
    int PiecesOnFloor() {
        int n = 0;
        for (const auto& p : Floor().pieces())
            if (p && p->GetComponent<platform::BoxCollider>()->enabled()) ++n;
        return n;
    }

    GameTestWorld tw;
    float lowestSpeed = 1e9f;  // the vehicle's lowest speed seen after a frame
};

TEST_F(CoreLoop, CollectShredBankAndKeepTheRest) {
    Load();
    const size_t total = Floor().pieces().size();
    ASSERT_GE(total, 300u);
    const int capacity = Roller().maxCollect;
    CollectRow();
    ASSERT_TRUE(Roller().full());
    EXPECT_EQ(static_cast<int>(Roller().particleList.size()), capacity);
    EXPECT_EQ(PiecesOnFloor(), static_cast<int>(total) - capacity);  // the rest keep their colliders
    DriveTo({-6.0f, 0, 1.2f});  // back over pieces already touched: nothing more is taken
    EXPECT_EQ(static_cast<int>(Roller().particleList.size()), capacity);

    // Into the shredder: one piece a physics step, one bill each at once.
    const glm::vec3 shredder = ShredderPosition();
    DriveTo({shredder.x, 0, shredder.z - 1.3f});
    EXPECT_TRUE(Roller().particleList.empty());
    EXPECT_EQ(static_cast<int>(Stack().moneys.size()), capacity);
    EXPECT_LT(Bar().fill(), static_cast<float>(capacity) / static_cast<float>(total));  // jumps still running
    tw.StepSeconds(0.6);
    EXPECT_NEAR(Bar().fill(), static_cast<float>(capacity) / static_cast<float>(total), 1e-4f);
    EXPECT_EQ(Floor().pieces().size(), total - static_cast<size_t>(capacity));

    // Over the stack: every bill at once, +1 each, one collect sound and one coin.
    const size_t soundsBefore = tw.audio().plays.size();
    DriveTo(Stack().transform().position());
    EXPECT_TRUE(Stack().moneys.empty());
    EXPECT_EQ(Bank().money, capacity);
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), capacity);
    ASSERT_EQ(tw.audio().plays.size(), soundsBefore + 2);
    EXPECT_EQ(tw.audio().plays[soundsBefore].clip, "collect.wav");
    EXPECT_EQ(tw.audio().plays[soundsBefore + 1].clip, "coin.wav");
}

TEST_F(CoreLoop, RestartMidLevelKeepsShreddedPiecesGoneAndBringsBillsBack) {
    Load();
    const size_t total = Floor().pieces().size();
    CollectRow();
    const int capacity = Roller().maxCollect;
    const glm::vec3 shredder = ShredderPosition();
    DriveTo({shredder.x, 0, shredder.z - 1.3f});
    tw.StepSeconds(0.6);
    DriveTo({0, 0, 0});
    CollectRow();  // a second load, not shredded
    ASSERT_TRUE(Roller().full());
    tw.store().Commit();

    Load();  // the game starts again in this level
    tw.Step();
    EXPECT_EQ(Floor().pieces().size(), total - static_cast<size_t>(capacity));
    EXPECT_EQ(PiecesOnFloor(), static_cast<int>(total) - capacity);  // the load's pieces lie on the floor
    EXPECT_TRUE(Roller().particleList.empty());
    EXPECT_EQ(static_cast<int>(Stack().moneys.size()), capacity);
    EXPECT_NEAR(Bar().fill(), static_cast<float>(capacity) / static_cast<float>(total), 1e-4f);
}

TEST_F(CoreLoop, ClearingTheFloorFinishesTheLevelAndLoadsTheNextAfterAboutTwoSeconds) {
    Load();
    // Every piece but one is already gone.
    std::vector<platform::Ref<platform::GameObject>> pieces = Floor().pieces();
    for (size_t i = 1; i < pieces.size(); ++i)
        tw.store().SetString(pieces[i]->GetComponent<game::ParticleBeforeCollected>()->markKey(), "Destroy");
    Load();
    ASSERT_EQ(Floor().pieces().size(), 1u);
    Stack().SpawnMoney(4);
    platform::GameObject& last = *Floor().pieces()[0];
    DriveTo({last.transform().position().x, 0, 1.2f});
    ASSERT_EQ(Roller().particleList.size(), 1u);
    const glm::vec3 shredder = ShredderPosition();
    DriveTo({shredder.x, 0, shredder.z - 1.3f});
    const int moneyBefore = Bank().money;
    for (int frame = 0; frame < 60 && !Floor().pieces().empty(); ++frame) tw.Step();
    ASSERT_TRUE(Floor().pieces().empty());  // the last piece has landed in the shredder
    EXPECT_NEAR(Bar().fill(), 1.0f, 1e-4f);
    const double landed = tw.world().time().time;
    while (tw.world().scenes().GetActiveSceneIndex() == game::kFirstLevelIndex && tw.world().time().time - landed < 5.0)
        tw.Step();
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), game::kFirstLevelIndex + 1);
    EXPECT_NEAR(tw.world().time().time - landed, 2.0, 0.1);  // 1 s before the finish, 1 s finish sequence
    EXPECT_EQ(tw.store().Get(game::keys::kMoney), moneyBefore + 5);  // the stack paid itself in
}

TEST_F(CoreLoop, ATooHardPieceSlowsTheVehicleAsTheRollerTakesIt) {
    Load();  // level 1 without power: hard pieces need power 2
    const float speed = Player().GetComponent<game::PlayerMove>()->mSpeed;
    CollectRow();
    ASSERT_TRUE(Roller().full());
    EXPECT_FLOAT_EQ(lowestSpeed, speed * 0.25f);

    tw.store().Set(game::keys::kPower, 2);
    Load();
    lowestSpeed = 1e9f;
    CollectRow();
    ASSERT_TRUE(Roller().full());
    EXPECT_FLOAT_EQ(lowestSpeed, speed) << "power 2 is enough on level 1";
}

TEST_F(CoreLoop, ALevelWhosePiecesAreAllGoneFinishesByItself) {
    Load();
    for (const auto& piece : Floor().pieces())
        tw.store().SetString(piece->GetComponent<game::ParticleBeforeCollected>()->markKey(), "Destroy");
    tw.world().scenes().LoadSceneNow(game::kFirstLevelIndex);
    const double loaded = tw.world().time().time;
    tw.Step();
    EXPECT_TRUE(Floor().pieces().empty());
    EXPECT_NEAR(Bar().fill(), 1.0f, 1e-4f);
    EXPECT_TRUE(Stack().isLastMoney);
    while (tw.world().scenes().GetActiveSceneIndex() == game::kFirstLevelIndex && tw.world().time().time - loaded < 5.0)
        tw.Step();
    EXPECT_EQ(tw.world().scenes().GetActiveSceneIndex(), game::kFirstLevelIndex + 1);
    EXPECT_NEAR(tw.world().time().time - loaded, 2.0, 0.1);  // 1 s wait, then the 1 s finish sequence
}

}  // namespace
