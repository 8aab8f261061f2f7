/*
 * Checks tweens that move a rect, fade an image or recolour a material. Each test starts a tween,
 * steps the world's clock past its duration and reads the final value; one also reads a value on
 * the way.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTweens.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

using namespace platform;
using testing_support::TestWorld;
using ui_test::ExpectNear;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

class UiTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = &MakeCanvas(tw);
        // Anchored to the right edge and 200 beyond it, the button starts off screen, from 1205 to
        // 1355.
        button = &MakeRect(tw, "button", &canvas->gameObject(), {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {200, 40}, {150, 150}});
    }
    TestWorld tw;
    Canvas* canvas = nullptr;
    RectTransform* button = nullptr;
};

TEST_F(UiTweenTest, AnchoredPositionTweensReachTheirTargetOnTheirAxis) {
    // Linear easing makes the value on the way easy to work out: 200 - 320 * 0.4 = 72. The later
    // tweens keep the default ease, since just their end is checked.
    AnchorPosX(*button, -120, 0.25f).SetEase(Ease::Linear);
    tw.Step(6);  // 0.1 s of 0.25 s: 2/5 of the way from 200 to -120
    EXPECT_NEAR(button->anchoredPosition().x, 72, 0.01f);
    EXPECT_FLOAT_EQ(button->anchoredPosition().y, 40) << "y untouched";
    tw.StepSeconds(0.2);
    ExpectNear(button->anchoredPosition(), {-120, 40}, "slid in");

    AnchorPosY(*button, -950, 0.5f);
    tw.StepSeconds(0.6);
    ExpectNear(button->anchoredPosition(), {-120, -950}, "sunk");

    AnchorPos(*button, {10, 20}, 0.0f);
    tw.Step();
    ExpectNear(button->anchoredPosition(), {10, 20}, "zero duration applies at the next update");
}

TEST_F(UiTweenTest, ImageColourTweenAndDestroyedTargetsDropTheTween) {
    Image& image = button->gameObject().AddComponent<Image>();
    image.color = {1, 1, 1, 0};
    bool done = false;
    ImageColor(image, {1, 1, 1, 1}, 0.3f).OnComplete([&] { done = true; });
    tw.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(image.color.w, 1.0f);
    EXPECT_TRUE(done);

    bool slid = false;
    // The clock then runs past the full second, so a tween that outlived its target would call
    // back. The button pointer must not be used after the Destroy.
    AnchorPosX(*button, 500, 1.0f).OnComplete([&] { slid = true; });
    tw.scene().Destroy(button->gameObject());
    tw.StepSeconds(1.2);
    EXPECT_FALSE(slid);
}

TEST(RenderTweenTest, MaterialColourTweensTheRenderersOwnCopy) {
    TestWorld tw;
    auto shared = std::make_shared<Material>();
    MeshRenderer& a = tw.Create("a").AddComponent<MeshRenderer>();
    MeshRenderer& b = tw.Create("b").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(0, shared);
    b.SetSharedMaterial(0, shared);
    // The tween has to give this renderer a material of its own; writing to the shared one would
    // recolour b as well.
    MaterialColor(a, {1, 0, 0, 1}, 0.2f);
    tw.StepSeconds(0.25);
    EXPECT_EQ(a.sharedMaterial().color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(shared->color, glm::vec4(1));
    EXPECT_EQ(&b.sharedMaterial(), shared.get());
}

}  // namespace
