/*
 * Tests the driving of a small vehicle built in code: when the stick moves it, how its normal,
 * bonus and slowed speeds derive from one another, and how it turns. A test makes a GameTestWorld,
 * puts in any saved values and only then builds a Vehicle on it. Stick sets the input, Step runs
 * frames, and the checks read the speed setting mSpeed apart from appliedSpeed(), the speed in
 * effect. Slow-downs run on frame time, so the number of steps between calls decides which value a
 * check sees.
 */
#include <cstdio>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "feedback/Oscillator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Animator.h"
#include "platform/ui/Joystick.h"
#include "vehicle/PlayerMove.h"
#include "vehicle/PlayerRotate.h"

using namespace platform;
using game::Oscillator;
using game::PlayerMove;
using game::PlayerRotate;
using testing_support::GameTestWorld;

namespace {

// The vehicle as the level scenes hold it: mover, driving and facing on the root, the swing on
// a body child; the stick axes come from the input (as the keys or a scripted input give them).
struct Vehicle {
    // The callback gives mSpeed the scene value, and a stored "Speed" replaces it before the
    // constructor returns, so whatever a test stores must be in place earlier.
    explicit Vehicle(GameTestWorld& w, float sceneSpeed = 8.0f) : tw(w) {
        tw.LoadBuilt([&](Scene& s) {
            joystick = &s.CreateObject("joystick").AddComponent<Joystick>();
            root = &s.CreateObject("vehicle");
            root->SetTag("Player");
            mover = &root->AddComponent<CharacterMover>();
            oscillator = &s.CreateObject("body", root).AddComponent<Oscillator>();
            oscillator->movementVector = {0, 0.1f, 0};
            oscillator->positionPeriod = 0.5f;
            anim = &root->AddComponent<Animator>();
            anim->states = {"Idle", "Change"};
            anim->SetEnabled(false);
            move = &root->AddComponent<PlayerMove>();
            move->characterController = mover;
            move->mSpeed = sceneSpeed;
            move->joystick = joystick;
            move->oscillators = oscillator;
            move->anim = anim;
            rotate = &root->AddComponent<PlayerRotate>();
            rotate->joystick = joystick;
        });
    }
    // Axes and pointer are set apart, so a test can push the stick with no finger down.
    void Stick(glm::vec2 axes, bool held = true) {
        tw.input().SetStick(axes);
        if (held) tw.input().Hold({540, 400});
        else tw.input().Release();
    }
    glm::vec3 Position() const { return root->transform().position(); }
    glm::vec3 Facing() const { return root->transform().forward(); }

    // Borrowed, so the world must be declared before the vehicle and outlive it.
    GameTestWorld& tw;
    Joystick* joystick = nullptr;
    GameObject* root = nullptr;
    CharacterMover* mover = nullptr;
    Oscillator* oscillator = nullptr;
    Animator* anim = nullptr;
    PlayerMove* move = nullptr;
    PlayerRotate* rotate = nullptr;
};

TEST(PlayerMoveTest, DeadZoneIsStrictAndThePointerMustBeHeld) {
    struct Case {
        glm::vec2 axes;
        bool held;
        bool drives;
    };
    // The threshold applies to each axis by itself, not to the stick's length: {0.1, 0.1} is about
    // 0.141 long and still does not drive, whereas 0.1001 on one axis is enough and already gives
    // the full 8.
    const Case cases[] = {
        {{0.1f, 0.1f}, true, false},    {{-0.1f, -0.1f}, true, false},  {{0.1001f, 0.0f}, true, true},
        {{0.0f, 0.1001f}, true, true},  {{-0.1001f, 0.0f}, true, true}, {{0.0f, -0.1001f}, true, true},
        {{0.0f, 1.0f}, false, false},   {{0.0f, 0.0f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axes " << c.axes.x << "," << c.axes.y << " held " << c.held);
        GameTestWorld tw;
        Vehicle v(tw);
        v.Stick(c.axes, c.held);
        tw.Step();
        EXPECT_EQ(v.move->appliedSpeed(), c.drives ? 8.0f : 0.0f);
        EXPECT_EQ(v.oscillator->enabled(), c.drives);
        // One frame at speed 8 covers 8 / 60, about 0.133 units, so 0.1 tells a driven frame from
        // a still one.
        EXPECT_EQ(glm::length(v.Position()) > 0.1f, c.drives);
    }
}

TEST(PlayerMoveTest, ReleasingStopsAtOnceAndPushingAgainNeedsNoRamp) {
    GameTestWorld tw;
    Vehicle v(tw);
    v.Stick({0, 1});
    tw.Step(10);
    v.Stick({0, 0}, false);
    tw.Step();
    // Taken after the frame that handles the release, so the exact comparison five frames later
    // would catch any coasting.
    const glm::vec3 stopped = v.Position();
    EXPECT_EQ(v.move->appliedSpeed(), 0.0f);
    EXPECT_FALSE(v.oscillator->enabled());
    tw.Step(5);
    EXPECT_EQ(v.Position(), stopped);
    EXPECT_NEAR(v.Facing().z, 1.0f, 1e-5f);  // keeps facing its last direction
    v.Stick({0, 1});
    tw.Step();
    EXPECT_EQ(v.move->appliedSpeed(), 8.0f);
}

TEST(PlayerMoveTest, BonusSpeedFromTheNormalSpeed) {
    struct Case {
        float normal;
        float bonus;
    };
    // The bonus is 1.7 times the normal speed while that product stays under 12.5, else a flat 22:
    // 7.35 gives 12.495 and keeps it, 7.5 would give 12.75 and so jumps to 22.
    for (const Case& c : {Case{7.0f, 11.9f}, Case{7.5f, 22.0f}, Case{7.35f, 12.495f}, Case{4.0f, 6.8f}}) {
        GameTestWorld tw;
        Vehicle v(tw, c.normal);
        EXPECT_FLOAT_EQ(v.move->bonusSpeed(), c.bonus) << c.normal;
        v.move->ToggleExtraSpeed(true);
        EXPECT_FLOAT_EQ(v.move->mSpeed, c.bonus);
        v.move->ToggleExtraSpeed(false);
        EXPECT_FLOAT_EQ(v.move->mSpeed, c.normal);
    }
}

TEST(PlayerMoveTest, SavedSpeedReplacesTheSceneValue) {
    GameTestWorld tw;
    tw.store().SetFloat("Speed", 7.5f);
    Vehicle v(tw, 5.0f);
    EXPECT_FLOAT_EQ(v.move->mSpeed, 7.5f);
    EXPECT_FLOAT_EQ(v.move->bonusSpeed(), 22.0f);
}

TEST(PlayerMoveTest, SpeedUpgradeStepsByLevelSpeed) {
    struct Case {
        int levelSpeed;  // 0: no key
        float step;
    };
    // The upgrade adds 2 without a stored level, 1 at levels 1 and 2, and 0.5 at 3 as well as at
    // 9.
    for (const Case& c : {Case{0, 2.0f}, Case{1, 1.0f}, Case{2, 1.0f}, Case{3, 0.5f}, Case{9, 0.5f}}) {
        SCOPED_TRACE(c.levelSpeed);
        GameTestWorld tw;
        if (c.levelSpeed) tw.store().SetInt("LevelSpeed", c.levelSpeed);
        Vehicle v(tw, 6.0f);
        v.Stick({0, 1});
        // Gets the vehicle driving first, so the applied speed of 0 checked below shows that the
        // upgrade itself halts it while the stick is still held.
        tw.Step();
        v.move->ChangeMaxSpeed();
        EXPECT_FLOAT_EQ(v.move->mSpeed, 6.0f + c.step);
        EXPECT_FLOAT_EQ(v.move->normalSpeed(), 6.0f + c.step);
        EXPECT_FLOAT_EQ(v.move->bonusSpeed(), (6.0f + c.step) * 1.7f < 12.5f ? (6.0f + c.step) * 1.7f : 22.0f);
        EXPECT_FLOAT_EQ(tw.store().GetFloat("Speed"), 6.0f + c.step);
        EXPECT_EQ(v.move->appliedSpeed(), 0.0f);
        EXPECT_TRUE(v.anim->enabled());
        EXPECT_EQ(v.anim->currentState(), "Change");
        EXPECT_EQ(v.anim->restartCount(), 1);
    }
}

TEST(PlayerMoveTest, MaximumSpeedIsSeventeen) {
    // The limit itself is excluded: at exactly 17 no further upgrade is offered.
    for (auto [speed, canUpgrade] : {std::pair{16.5f, true}, std::pair{17.0f, false}, std::pair{18.0f, false}}) {
        GameTestWorld tw;
        Vehicle v(tw, speed);
        EXPECT_EQ(v.move->SendMaximumInfo(), canUpgrade) << speed;
    }
}

TEST(PlayerMoveTest, TwoSlowDownsInOneFrameCompoundAndEachRestoresItsOwnValue) {
    GameTestWorld tw;
    Vehicle v(tw, 8.0f);
    tw.Step();
    v.move->DoSlow();
    v.move->DoSlow();
    EXPECT_FLOAT_EQ(v.move->mSpeed, 0.5f);  // one sixteenth
    // A slow-down lasts 0.05 s, three frames at 60 a second: two frames are still inside it and
    // four are past it.
    tw.Step(2);
    EXPECT_FLOAT_EQ(v.move->mSpeed, 0.5f);
    tw.Step(2);
    // Back at 8 and not at 2: the second slow-down did not capture the speed the first had already
    // cut.
    EXPECT_FLOAT_EQ(v.move->mSpeed, 8.0f);

    // Overlapping slow-downs that captured different normal speeds: each restores its own.
    v.move->DoSlow();  // captures 8, mSpeed 2
    tw.Step(1);
    v.move->ChangeMaxSpeed();  // no "LevelSpeed": 8 + 2 = 10 becomes the normal speed
    v.move->DoSlow();          // captures 10, mSpeed 2.5
    EXPECT_FLOAT_EQ(v.move->mSpeed, 2.5f);
    // This is three frames after the first slow-down but only two after the second, so the first
    // writes its 8 over the running 2.5 although the normal speed is 10 by now.
    tw.Step(2);
    EXPECT_FLOAT_EQ(v.move->mSpeed, 8.0f);  // the first ended
    tw.Step(2);
    EXPECT_FLOAT_EQ(v.move->mSpeed, 10.0f);  // the second ended
}

// An upgrade bought while the bonus runs or a slow-down lasts steps up the normal speed: the
// bonus speed or the quarter speed never becomes the saved base speed.
TEST(PlayerMoveTest, AnUpgradeStepsUpTheNormalSpeedWhateverTheCurrentSpeed) {
    enum class During { Nothing, Bonus, SlowDown, SlowDownInBonus };
    struct Case {
        const char* name;
        During during;
        float normal;      // scene speed
        float upgraded;    // the normal speed after the upgrade ("LevelSpeed" 3: + 0.5)
        float bonusAfter;  // the bonus speed derived from it
    };
    for (const Case& c : {Case{"nothing", During::Nothing, 7.0f, 7.5f, 22.0f},
                          Case{"bonus", During::Bonus, 7.0f, 7.5f, 22.0f},
                          Case{"slow-down", During::SlowDown, 6.0f, 6.5f, 11.05f},
                          Case{"slow-down in the bonus", During::SlowDownInBonus, 4.0f, 4.5f, 7.65f}}) {
        SCOPED_TRACE(c.name);
        GameTestWorld tw;
        tw.store().SetInt("LevelSpeed", 3);
        Vehicle v(tw, c.normal);
        tw.Step();
        if (c.during == During::Bonus || c.during == During::SlowDownInBonus) v.move->ToggleExtraSpeed(true);
        if (c.during == During::SlowDown || c.during == During::SlowDownInBonus) v.move->DoSlow();
        v.move->ChangeMaxSpeed();
        EXPECT_FLOAT_EQ(v.move->mSpeed, c.upgraded);
        EXPECT_FLOAT_EQ(v.move->normalSpeed(), c.upgraded);
        EXPECT_FLOAT_EQ(v.move->bonusSpeed(), c.bonusAfter);
        EXPECT_FLOAT_EQ(tw.store().GetFloat("Speed"), c.upgraded);
        tw.Step(5);  // any slow-down has ended
        // A slow-down begun before the upgrade writes back the older speed it captured, as in the
        // overlap test above. Switching the bonus off puts the normal speed into mSpeed again, so
        // the check below needs this call first.
        v.move->ToggleExtraSpeed(false);
        EXPECT_FLOAT_EQ(v.move->mSpeed, c.upgraded);
        EXPECT_TRUE(v.move->SendMaximumInfo());
    }
}

TEST(PlayerMoveTest, ASlowDownDuringTheBonusReturnsToTheBonusSpeed) {
    GameTestWorld tw;
    Vehicle v(tw, 7.0f);
    tw.Step();
    v.move->ToggleExtraSpeed(true);
    v.move->DoSlow();
    // The quarter is taken of the bonus speed, giving 2.975, not of the normal 7.
    EXPECT_FLOAT_EQ(v.move->mSpeed, 11.9f * 0.25f);
    tw.Step(1);
    v.move->ToggleExtraSpeed(false);  // the bonus ends within the 0.05 s
    EXPECT_FLOAT_EQ(v.move->mSpeed, 7.0f);
    tw.Step(4);
    EXPECT_FLOAT_EQ(v.move->mSpeed, 11.9f);
}

TEST(PlayerMoveTest, AfterASlowDownWhileDrivingItCarriesOnAtOneAndAQuarter) {
    GameTestWorld tw;
    Vehicle v(tw, 8.0f);
    v.Stick({0, 1});
    tw.Step();
    EXPECT_EQ(v.move->appliedSpeed(), 8.0f);
    v.move->DoSlow();
    tw.Step();
    EXPECT_EQ(v.move->appliedSpeed(), 2.0f);
    tw.Step(4);
    // Once the slow-down has ended, 8 * 1.25 = 10 is applied, and it does not fade over the next
    // 30 frames of holding the stick. Letting go for a frame and pushing again brings back 8.
    EXPECT_EQ(v.move->appliedSpeed(), 10.0f);
    tw.Step(30);
    EXPECT_EQ(v.move->appliedSpeed(), 10.0f);
    v.Stick({0, 0}, false);
    tw.Step();
    v.Stick({0, 1});
    tw.Step();
    EXPECT_EQ(v.move->appliedSpeed(), 8.0f);
}

TEST(PlayerRotateTest, FacesTheStickDirectionAtOnce) {
    struct Case {
        glm::vec2 axes;
        glm::vec3 facing;
    };
    const float d = std::sqrt(0.5f);
    // Stick x maps to world x and stick y to world z, scaled to unit length: {0.5, 0.5} faces
    // about (0.707, 0, 0.707). The -0.05 row turns the vehicle although it lies inside the dead
    // zone for driving.
    for (const Case& c : {Case{{1, 0}, {1, 0, 0}}, Case{{0, -1}, {0, 0, -1}}, Case{{-0.05f, 0}, {-1, 0, 0}},
                          Case{{0.5f, 0.5f}, {d, 0, d}}}) {
        GameTestWorld tw;
        Vehicle v(tw);
        v.Stick(c.axes, false);  // facing follows the stick even with the pointer up
        tw.Step();
        EXPECT_NEAR(glm::length(v.Facing() - c.facing), 0.0f, 1e-5f) << c.axes.x << "," << c.axes.y;
        EXPECT_NEAR(glm::length(v.root->transform().up() - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    }
}

TEST(PlayerRotateTest, LookHelpers) {
    GameTestWorld tw;
    Vehicle v(tw);
    EXPECT_EQ(v.rotate->GetLookDirection(0.3f, -0.7f), glm::vec3(0.3f, 0.0f, -0.7f));
    // The rotation carries the forward axis +z onto the given direction, here +x.
    const glm::quat q = v.rotate->GetLookRotation(1, 0, {1, 0, 0});
    EXPECT_NEAR(glm::length(q * glm::vec3(0, 0, 1) - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
}

TEST(PlayerMoveTest, SceneFieldsOfTheVehicle) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;  // in declaration order
    };
    // The lists are compared whole, names and order, so adding, renaming or moving a registered
    // field needs the same change here.
    for (const Case& c : {Case{"PlayerMove", {"characterController", "mSpeed", "joystick", "oscillators", "anim", "power"}},
                          Case{"PlayerRotate", {"joystick"}}}) {
        GameTestWorld tw;  // registers every component
        const ComponentType* type = ComponentRegistry::Get().Find(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        std::vector<std::string> names;
        for (const FieldInfo& f : type->fields) names.push_back(f.name);
        EXPECT_EQ(names, c.fields) << c.type;
    }
}

// Holding the stick up for 2 s drives the distance the speed gives; releasing stops it.
TEST(PlayerMoveTest, TwoSecondsOfStickUpDriveSpeedTimesTwo) {
    GameTestWorld tw;
    Vehicle v(tw, 8.0f);
    v.Stick({0, 1});
    tw.StepSeconds(2.0);
    const glm::vec3 driven = v.Position();
    std::printf("stick up for 2 s at speed %.2f: moved %.4f units along +z (expected %.4f)\n", v.move->mSpeed,
                driven.z, 2.0f * v.move->mSpeed);
    // Two seconds are 120 frames of 8 / 60 units, 16 in all. The vehicle already faces +z, so no
    // frame goes astray before it turns.
    EXPECT_NEAR(driven.z, 16.0f, 1e-3f);
    EXPECT_NEAR(driven.x, 0.0f, 1e-4f);
    v.Stick({0, 0}, false);
    tw.StepSeconds(1.0);
    EXPECT_EQ(v.Position(), driven);
}

}  // namespace
