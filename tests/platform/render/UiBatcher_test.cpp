#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../ui/UiFixture.h"
#include "platform/render/UiBatcher.h"
#include "platform/ui/Button.h"
#include "platform/ui/FillBar.h"
#include "platform/render/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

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

TEST_F(UiBatcherTest, AnImageUnderATurnedParentTurnsWithIt) {
    platform::Image& parent = ImageAt("Parent", {100, 200}, {80, 40}, {1, 1, 1, 1});
    parent.transform().SetRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)));
    ImageAt("Child", {0, 0}, {20, 20}, {1, 1, 1, 1}, &parent.gameObject(), "circle");
    const auto& f = Build();
    ASSERT_EQ(f.ui.size(), 2u);
    EXPECT_NEAR(f.ui[1].quads.at(0).angle, glm::radians(30.0f), 1e-5f);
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

// A run of quads joins an earlier batch of its texture only over what nothing drawn since
// covers: the batches in order, with their quad counts.
TEST_F(UiBatcherTest, SameTextureRunsJoinAcrossOthersThatDoNotOverlapThem) {
    struct Picture {
        glm::vec2 position, size;
        std::string sprite;
    };
    const struct {
        const char* what;
        std::vector<Picture> pictures;
        std::vector<std::pair<std::string, size_t>> batches;
    } cases[] = {
        {"apart: the plain ones join",
         {{{0, 0}, {100, 100}, ""}, {{300, 0}, {100, 100}, "circle"}, {{600, 0}, {100, 100}, ""}},
         {{"", 2}, {"circle", 1}}},
        {"the one between covers both: three batches in order",
         {{{0, 0}, {100, 100}, ""}, {{50, 50}, {100, 100}, "circle"}, {{120, 120}, {100, 100}, ""}},
         {{"", 1}, {"circle", 1}, {"", 1}}},
        {"less than a pixel apart counts as touching",
         {{{0, 0}, {100, 100}, ""}, {{200, 0}, {100, 100}, "circle"}, {{300.5f, 0}, {100, 100}, ""}},
         {{"", 1}, {"circle", 1}, {"", 1}}},
        {"the latest batch of the texture is joined",
         {{{0, 0}, {100, 100}, ""},
          {{200, 0}, {100, 100}, "circle"},
          {{400, 0}, {100, 100}, ""},
          {{600, 0}, {100, 100}, "star"},
          {{800, 0}, {100, 100}, "circle"}},
         {{"", 2}, {"circle", 2}, {"star", 1}}},
        {"over a quad moved into an earlier batch: still drawn after it",
         {{{0, 0}, {100, 100}, ""}, {{200, 0}, {100, 100}, "circle"}, {{400, 0}, {100, 100}, ""},
          {{420, 20}, {50, 50}, "circle"}, {{430, 30}, {10, 10}, ""}},
         {{"", 2}, {"circle", 2}, {"", 1}}},
        {"wholly off the screen: left out, a part on it: drawn",
         {{{0, 0}, {100, 100}, ""}, {{-300, 0}, {100, 100}, "circle"}, {{0, 1930}, {100, 100}, "star"},
          {{1000, 0}, {100, 100}, "circle"}},
         {{"", 1}, {"circle", 1}}},
    };
    for (const auto& c : cases) {
        TestWorld world;
        platform::Canvas& root = ui_test::MakeCanvas(world);
        int n = 0;
        for (const Picture& p : c.pictures) {
            auto& rt = ui_test::MakeRect(world, "Picture" + std::to_string(n++), &root.gameObject(),
                                         {{0, 0}, {0, 0}, {0, 0}, p.position, p.size});
            rt.gameObject().AddComponent<platform::Image>().sprite = p.sprite;
        }
        platform::RenderFrame f;
        batcher.Build(world.world(), f);
        std::vector<std::pair<std::string, size_t>> batches;
        for (const platform::UiBatch& b : f.ui) batches.emplace_back(b.texture, b.quads.size());
        EXPECT_EQ(batches, c.batches) << c.what;
    }
}

TEST_F(UiBatcherTest, ATurnedImageKeepsWhatItsTurnedCornersCoverInOrder) {
    // 200 x 20 turned a quarter about its lower-left corner (100, 200): it covers x 80..100, y 200..400.
    ImageAt("Far", {0, 0}, {10, 10}, {1, 1, 1, 1});
    ImageAt("Turned", {100, 200}, {200, 20}, {1, 1, 1, 1}, nullptr, "circle")
        .transform()
        .SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    ImageAt("Beside", {200, 300}, {10, 10}, {1, 1, 1, 1});  // clear of it: joins "Far"
    ImageAt("Under", {85, 300}, {10, 10}, {1, 1, 1, 1});    // inside it, outside its unturned rectangle
    const auto& f = Build();
    ASSERT_EQ(f.ui.size(), 3u);
    EXPECT_EQ(f.ui[0].quads.size(), 2u);
    EXPECT_EQ(f.ui[1].texture, "circle");
    EXPECT_EQ(f.ui[2].quads.size(), 1u);
}

// A batcher that keeps its texts' layouts draws what one laying every text out afresh draws.
TEST_F(UiBatcherTest, AKeptTextLayoutFollowsEveryChangeOfItsText) {
    static std::unique_ptr<platform::Font> font = platform::Font::Load();
    platform::UiBatcher kept(font.get());
    auto& rt = ui_test::MakeRect(tw, "Label", &canvas.gameObject(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 80}});
    auto& text = rt.gameObject().AddComponent<platform::Text>();
    text.text = "LEVEL 1";
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"unchanged", [] {}},
        {"its string", [&] { text.text = "LEVEL 2\nGO"; }},
        {"its size", [&] { text.fontSize = 50; }},
        {"its place", [&] { rt.SetAnchoredPosition({120, 300}); }},
        {"its rectangle", [&] { rt.SetSizeDelta({300, 200}); }},
        {"its alignment", [&] { text.alignment = platform::TextAlignment::LowerRight; }},
        {"its colour", [&] { text.color = {1, 0, 0, 1}; }},
        {"an outline", [&] { text.outlineColor = {0, 0, 0, 1}; }},
        {"the outline's colour", [&] { text.outlineColor = {0, 0, 1, 1}; }},
        {"the canvas's scale", [&] { rt.SetLocalScale({2, 2, 1}); }},
    };
    platform::RenderFrame keptFrame;
    kept.Build(tw.world(), keptFrame);
    for (const auto& c : cases) {
        c.change();
        kept.Build(tw.world(), keptFrame);
        platform::UiBatcher fresh(font.get());
        platform::RenderFrame freshFrame;
        fresh.Build(tw.world(), freshFrame);
        ASSERT_EQ(keptFrame.ui.size(), 1u) << c.what;
        ASSERT_EQ(freshFrame.ui.size(), 1u) << c.what;
        const auto& a = keptFrame.ui[0].quads;
        const auto& b = freshFrame.ui[0].quads;
        ASSERT_EQ(a.size(), b.size()) << c.what;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].min, b[i].min) << c.what;
            EXPECT_EQ(a[i].max, b[i].max) << c.what;
            EXPECT_EQ(a[i].uvMin, b[i].uvMin) << c.what;
            EXPECT_EQ(a[i].color, b[i].color) << c.what;
        }
    }
    text.SetEnabled(false);
    kept.Build(tw.world(), keptFrame);
    EXPECT_TRUE(keptFrame.ui.empty()) << "a hidden text draws nothing";
}

}  // namespace
