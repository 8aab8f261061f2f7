// The ambient helpers: water scroll, billboards, timed removal and the tutorial pointer.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "GameTestWorld.h"
#include "feedback/DestroyAfterStart.h"
#include "feedback/Guide.h"
#include "feedback/LookAtCamera.h"
#include "feedback/SeaAnimation.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "progress/StoreKeys.h"

using namespace platform;
using game::SeaAnimation;
using testing_support::GameTestWorld;
using testing_support::TestWorld;
namespace keys = game::keys;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

SeaAnimation& MakeWater(TestWorld& tw, const SharedMaterial& shared, float speed) {
    GameObject& o = tw.Create("Water");
    o.AddComponent<MeshRenderer>().SetSharedMaterial(0, shared);
    SeaAnimation& sea = o.AddComponent<SeaAnimation>();
    sea.speed = speed;
    return sea;
}

TEST(SeaAnimation, TwoSurfacesSharingAMaterialScrollIndependentlyEachFromZero) {
    GameTestWorld tw;
    auto shared = std::make_shared<Material>();
    shared->texture = "water";
    SeaAnimation& first = MakeWater(tw, shared, 4.0f);
    tw.Step(30);
    SeaAnimation& second = MakeWater(tw, shared, 2.0f);  // joins half a second later
    tw.Step(60);

    const auto offsetOf = [](SeaAnimation& s) { return s.GetComponent<MeshRenderer>()->sharedMaterial().textureOffset; };
    // 90 frames at speed 4 and 60 frames at speed 2 (the first frame of each is its Start frame too).
    EXPECT_NEAR(offsetOf(first).x, 90 * kFrame / 4.0f, 1e-4f);
    EXPECT_NEAR(offsetOf(first).y, -90 * kFrame / 4.0f, 1e-4f);
    EXPECT_NEAR(offsetOf(second).x, 60 * kFrame / 2.0f, 1e-4f);
    EXPECT_NEAR(offsetOf(second).y, -60 * kFrame / 2.0f, 1e-4f);
    EXPECT_EQ(shared->textureOffset, glm::vec2(0.0f));  // the shared material itself never moves
    EXPECT_TRUE(first.GetComponent<MeshRenderer>()->hasOwnCopy());
}

TEST(SeaAnimation, OffsetsAreNeverWrappedAndASpeedOfZeroStands) {
    GameTestWorld tw;
    auto shared = std::make_shared<Material>();
    SeaAnimation& fast = MakeWater(tw, shared, 0.5f);
    SeaAnimation& still = MakeWater(tw, shared, 0.0f);
    tw.Step(120);  // 2 s at 2 repeats a second
    EXPECT_NEAR(fast.offsetX(), 4.0f, 1e-3f);
    EXPECT_NEAR(fast.offsetY(), -4.0f, 1e-3f);
    EXPECT_EQ(still.offsetX(), 0.0f);
    EXPECT_EQ(still.offsetY(), 0.0f);
}

TEST(LookAtCamera, ForwardPointsAtTheMainCameraEveryFrame) {
    GameTestWorld tw;
    GameObject& cameraObject = tw.Create("Camera");
    cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({0, 20, -14});
    GameObject& label = tw.Create("Label");
    label.transform().SetPosition({-3, 3, -5});
    label.AddComponent<game::LookAtCamera>();

    for (glm::vec3 cameraAt : {glm::vec3(0, 20, -14), glm::vec3(10, 5, 3)}) {
        SCOPED_TRACE(testing::Message() << "camera at " << cameraAt.x << "," << cameraAt.y << "," << cameraAt.z);
        cameraObject.transform().SetPosition(cameraAt);
        tw.Step();
        const glm::vec3 toCamera = glm::normalize(cameraAt - label.transform().position());
        const glm::vec3 forward = label.transform().forward();
        EXPECT_NEAR(glm::dot(forward, toCamera), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(label.transform().right(), glm::vec3(0, 1, 0)), 0.0f, 1e-4f);  // world up kept
    }

    // Straight overhead there is no way to turn with world up: the label keeps its rotation.
    const glm::quat before = label.transform().rotation();
    cameraObject.transform().SetPosition({-3, 30, -5});
    tw.Step();
    EXPECT_EQ(label.transform().rotation(), before);
}

TEST(DestroyAfterStart, CountsFromTheFirstFrame) {
    struct Case {
        float destroyTime;
        int framesBeforeStart;  // frames the object stays inactive before it starts
        int aliveFrames;        // frames after its first one in which it is surely still there
        int slackFrames;        // frames in which the clock's rounding may still keep it
    };
    for (const Case& c : {Case{0.0f, 0, 0, 0}, Case{0.0f, 5, 0, 0}, Case{0.5f, 0, 29, 2}, Case{0.5f, 20, 29, 2}}) {
        SCOPED_TRACE(testing::Message() << "destroyTime " << c.destroyTime << ", waits " << c.framesBeforeStart);
        GameTestWorld tw;
        GameObject& o = tw.Create("Puff");
        o.AddComponent<game::DestroyAfterStart>().destroyTime = c.destroyTime;
        o.SetActive(false);
        Ref<GameObject> ref(&o);
        tw.Step(c.framesBeforeStart);
        o.SetActive(true);
        tw.Step();  // its first frame: Start
        for (int i = 0; i < c.aliveFrames; ++i) {
            ASSERT_TRUE(ref) << "gone after " << i << " more frames";
            tw.Step();
        }
        tw.Step(c.slackFrames);
        EXPECT_FALSE(ref);
    }
}

TEST(Guide, FirstTapAnywhereDismissesItForGood) {
    GameTestWorld tw;
    Ref<GameObject> guide(&tw.Create("Guide"));
    guide->AddComponent<game::Guide>();
    tw.Step(10);
    ASSERT_TRUE(guide);  // shows on a fresh install, however long nobody taps
    EXPECT_FALSE(tw.store().HasKey(keys::kGuide));

    tw.input().Hold({900, 100});
    tw.Step();
    EXPECT_FALSE(guide);
    EXPECT_EQ(tw.store().Get(keys::kGuide), "OK");
}

TEST(Guide, AnySavedValueRemovesItBeforeItsFirstFrameEvenWhileThePointerIsDown) {
    for (const char* saved : {"OK", "", "later"}) {
        SCOPED_TRACE(saved);
        GameTestWorld tw;
        tw.store().Set(keys::kGuide, saved);
        Ref<GameObject> guide(&tw.Create("Guide"));
        guide->AddComponent<game::Guide>();
        tw.input().Hold({10, 10});
        tw.Step();
        EXPECT_FALSE(guide);
        EXPECT_EQ(tw.store().Get(keys::kGuide), saved);  // not rewritten
    }
}

}  // namespace
