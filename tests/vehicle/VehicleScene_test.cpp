#include <cstdio>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/scenes/SceneFile.h"
#include "feedback/SoundPlay.h"
#include "scraping/ParticleArrowManager.h"
#include "vehicle/EngineSound.h"
#include "vehicle/PlayerMove.h"

using namespace platform;
using testing_support::GameTestWorld;

namespace {

// The vehicle, its joystick, sound player and arrow as the first level scene holds them.
class VehicleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The joystick lies on a canvas: its objects need the UI's "rect" transform kind, which
        // the fixture registers with the engine's components.
        ASSERT_NE(ComponentRegistry::Get().FindTransformKind("rect"), nullptr) << "the rect transform kind is not registered";
        const SceneDocument doc = ReadSceneFile(GameTestWorld::AssetsDir() + "/scenes/level1.json");
        tw.LoadBuilt([&](Scene& s) { BuildScene(doc, s); });
        vehicle = tw.scene().FindWithTag("Player");
        ASSERT_NE(vehicle, nullptr);
        move = vehicle->GetComponent<game::PlayerMove>();
        ASSERT_NE(move, nullptr);
    }
    GameTestWorld tw;
    GameObject* vehicle = nullptr;
    game::PlayerMove* move = nullptr;
};

TEST_F(VehicleSceneTest, HoldsTheTaggedVehicleRollerSoundAndArrow) {
    GameObject* roller = tw.scene().FindWithTag("CollectRoller");
    ASSERT_NE(roller, nullptr);
    EXPECT_EQ(roller->transform().parent(), &vehicle->transform());
    EXPECT_NE(tw.scene().FindObjectOfType<game::SoundPlay>(), nullptr);
    auto* arrows = tw.scene().FindObjectOfType<game::ParticleArrowManager>();
    ASSERT_NE(arrows, nullptr);
    tw.Step();
    EXPECT_FALSE(arrows->arrow->activeSelf());  // no pieces known yet
}

// A finger pressed on the floating stick and dragged down by the handle range for 2 s drives
// the vehicle its speed times 2 along -z (away from the floor; the first frame still goes
// along the old facing, +z, before the vehicle turns); letting go stops it.
TEST_F(VehicleSceneTest, DraggingTheStickDownForTwoSecondsDrivesSpeedTimesTwo) {
    tw.StepSeconds(1.0);  // the arrival
    const glm::vec3 start = vehicle->transform().position();
    tw.input().Hold({540, 900});
    tw.Step();
    tw.input().Hold({540, 750});
    tw.StepSeconds(2.0);
    const glm::vec3 driven = vehicle->transform().position() - start;
    std::printf("stick down for 2 s at speed %.2f: vehicle moved %.4f along z (speed x 2 = %.4f)\n", move->mSpeed,
                driven.z, move->mSpeed * 2.0f);
    const float frame = move->mSpeed / 60.0f;
    EXPECT_NEAR(driven.z, -move->mSpeed * 2.0f + 2.0f * frame, 1e-3f);
    EXPECT_NEAR(driven.x, 0.0f, 1e-4f);
    tw.input().Release();
    const glm::vec3 stopped = vehicle->transform().position();
    tw.StepSeconds(1.0);
    EXPECT_EQ(vehicle->transform().position(), stopped);
    EXPECT_EQ(move->appliedSpeed(), 0.0f);
}

// The engine hum of the level's vehicle: the idle loop alone while it stands, the drive loop
// swelling once it drives, both gone with the level.
TEST_F(VehicleSceneTest, TheEngineHumsLouderWhileDriving) {
    tw.StepSeconds(1.0);  // the arrival
    const auto& loops = tw.audio().loops;
    ASSERT_EQ(loops.count(game::EngineSound::kIdleLoop), 1u);
    EXPECT_EQ(loops.at(game::EngineSound::kDriveLoop).volume, 0.0f);
    const float standing = loops.at(game::EngineSound::kIdleLoop).volume;
    tw.input().Hold({540, 900});
    tw.Step();
    tw.input().Hold({540, 750});
    tw.StepSeconds(0.5);
    EXPECT_GT(loops.at(game::EngineSound::kDriveLoop).volume, 0.0f);
    EXPECT_LT(loops.at(game::EngineSound::kIdleLoop).volume, standing);
    tw.LoadBuilt([](Scene&) {});
    EXPECT_EQ(loops.count(game::EngineSound::kIdleLoop), 0u);
    EXPECT_EQ(loops.count(game::EngineSound::kDriveLoop), 0u);
}

}  // namespace
