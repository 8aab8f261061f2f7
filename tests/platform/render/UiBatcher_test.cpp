#include <gtest/gtest.h>

#include "../ui/UiFixture.h"
#include "platform/render/UiBatcher.h"
#include "platform/ui/Button.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Image.h"

using testing_support::TestWorld;

namespace {

class UiBatcherTest : public ::testing::Test {
protected:
    UiBatcherTest() : canvas(ui_test::MakeCanvas(tw)) {}

    platform::Image& ImageAt(const std::string& name, glm::vec2 position, glm::vec2 size, glm::vec4 color,
                             platform::GameObject* parent = nullptr, std::string sprite = "") {
        auto& rt = ui_test::MakeRect(tw, name, parent ? parent : &canvas.gameObject(), {{0, 0}, {0, 0}, {0, 0}, position, size});
        auto& image = rt.gameObject().AddComponent<platform::Image>();
        image.color = color;
        image.sprite = std::move(sprite);
        return image;
    }

    const platform::RenderFrame& Build() {
        batcher.Build(tw.world(), frame);
        return frame;
    }

    TestWorld tw;
    platform::Canvas& canvas;
    platform::UiBatcher batcher{nullptr};
    platform::RenderFrame frame;
};

TEST_F(UiBatcherTest, ImagesInDrawOrderWithSameTextureRunsMerged) {
    ImageAt("Back", {0, 0}, {100, 50}, {1, 0, 0, 1});
    ImageAt("Front", {10, 10}, {20, 20}, {0, 1, 0, 1});
    ImageAt("Icon", {40, 10}, {20, 20}, {1, 1, 1, 1}, nullptr, "circle");
    ImageAt("Hidden", {0, 0}, {5, 5}, {1, 1, 1, 1}).SetEnabled(false);
    ImageAt("Clear", {0, 0}, {5, 5}, {1, 1, 1, 0});
    const auto& f = Build();
    ASSERT_EQ(f.ui.size(), 2u);
    EXPECT_EQ(f.ui[0].texture, "");
    ASSERT_EQ(f.ui[0].quads.size(), 2u);
    EXPECT_EQ(f.ui[0].quads[0].max, glm::vec2(100, 50));
    EXPECT_EQ(f.ui[0].quads[1].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(f.ui[1].texture, "circle");
}

TEST_F(UiBatcherTest, ATurnedImageIsItsOwnRectangleTurnedAboutItsCentre) {
    platform::Image& image = ImageAt("Turned", {100, 200}, {80, 40}, {1, 1, 1, 1});
    image.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    const auto& f = Build();
    ASSERT_EQ(f.ui.size(), 1u);
    const platform::UiQuad& q = f.ui[0].quads.at(0);
    EXPECT_NEAR(q.angle, glm::radians(45.0f), 1e-5f);
    EXPECT_NEAR(q.max.x - q.min.x, 80.0f, 1e-3f) << "its own width, not the bounds of its turned corners";
    EXPECT_NEAR(q.max.y - q.min.y, 40.0f, 1e-3f);
    // Turned about its pivot, the lower-left corner at (100, 200).
    EXPECT_NEAR((q.min.x + q.max.x) * 0.5f, 100.0f + 20.0f * std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR((q.min.y + q.max.y) * 0.5f, 200.0f + 60.0f * std::sqrt(0.5f), 1e-3f);
}

TEST_F(UiBatcherTest, ASlicedImageKeepsItsCornersSquareAndStretchesTheMiddle) {
    ImageAt("Panel", {0, 0}, {400, 100}, {1, 1, 1, 1}, nullptr, "rounded").border = 30;
    ImageAt("Small", {500, 0}, {40, 20}, {1, 1, 1, 1}, nullptr, "rounded").border = 30;
    const auto& f = Build();
    ASSERT_EQ(f.ui.size(), 1u);
    const auto& quads = f.ui[0].quads;
    ASSERT_EQ(quads.size(), 9u + 6u) << "a rectangle just two borders high has no middle row";
    // The lower-left corner: 30 x 30 pixels on the sprite's lower-left quarter (stored top row first).
    EXPECT_EQ(quads[0].min, glm::vec2(0, 0));
    EXPECT_EQ(quads[0].max, glm::vec2(30, 30));
    EXPECT_EQ(quads[0].uvMin, glm::vec2(0, 1));
    EXPECT_EQ(quads[0].uvMax, glm::vec2(0.25f, 0.75f));
    // The middle stretches both ways over the sprite's middle half.
    EXPECT_EQ(quads[4].min, glm::vec2(30, 30));
    EXPECT_EQ(quads[4].max, glm::vec2(370, 70));
    EXPECT_EQ(quads[4].uvMin, glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(quads[4].uvMax, glm::vec2(0.75f, 0.25f));
    EXPECT_EQ(quads[8].max, glm::vec2(400, 100));
    // The small one: corners of half its height, 10 x 10.
    EXPECT_EQ(quads[9].max - quads[9].min, glm::vec2(10, 10));
}

TEST_F(UiBatcherTest, FillBarDrawsItsFillImageToTheFillFraction) {
    platform::Image& back = ImageAt("Bar", {100, 100}, {400, 40}, {0, 0, 0, 1});
    platform::Image& fill = ImageAt("Fill", {0, 0}, {400, 40}, {0, 1, 0, 1}, &back.gameObject());
    auto& bar = back.gameObject().AddComponent<platform::FillBar>();
    bar.fillImage = platform::Ref<platform::Image>(&fill);
    const struct {
        float fill;
        size_t quads;
        float right;
    } cases[] = {{0.25f, 2, 200.0f}, {1.0f, 2, 500.0f}, {0.0f, 1, 0.0f}};
    for (const auto& c : cases) {
        bar.SetFill(c.fill);
        const auto& f = Build();
        ASSERT_EQ(f.ui.size(), 1u);
        ASSERT_EQ(f.ui[0].quads.size(), c.quads) << c.fill;
        EXPECT_EQ(f.ui[0].quads[0].max.x, 500.0f) << "the background stays whole";
        if (c.quads == 2) {
            EXPECT_FLOAT_EQ(f.ui[0].quads[1].max.x, c.right);
        }
    }
}

TEST_F(UiBatcherTest, ButtonLooksPressedWhileThePointerHoldsIt) {
    platform::Image& image = ImageAt("Button", {100, 100}, {200, 80}, {1, 0.5f, 0.2f, 1});
    image.gameObject().AddComponent<platform::Button>();
    tw.input().Hold({150, 120});
    tw.Step();
    EXPECT_EQ(Build().ui[0].quads[0].color, glm::vec4(glm::vec3(1, 0.5f, 0.2f) * platform::kPressedShade, 1));
    tw.input().Hold({10, 10});  // held elsewhere
    tw.Step();
    EXPECT_EQ(Build().ui[0].quads[0].color, glm::vec4(1, 0.5f, 0.2f, 1));
    tw.input().Release();
    tw.Step();
    EXPECT_EQ(Build().ui[0].quads[0].color, glm::vec4(1, 0.5f, 0.2f, 1));
}

}  // namespace
