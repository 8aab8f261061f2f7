/*
 * Builds scenes from JSON text and checks that rects, components and button bindings come out
 * working together. The first test loads a small HUD at half scale, compares the layout on the
 * screen and then taps the panel, whose binding changes the fill bar. The second gives the loader
 * a bad rect and looks for the file, object and key in the error.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/scenes/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/FillBar.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

using namespace platform;
using testing_support::TestWorld;
using ui_test::ExpectNear;

namespace {

// The children come before their parents in the file: the layout must not depend on it.
constexpr const char* kHud = R"({"objects": [
  {"id": "badge", "name": "Badge", "parent": "panel",
   "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-50, -50], "sizeDelta": [20, 20]},
   "components": [{"type": "Text", "fields": {"text": "3", "alignment": "UpperRight"}}]},
  {"id": "panel", "name": "Panel", "parent": "canvas",
   "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 200],
            "sizeDelta": [400, 300]},
   "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0.5]}},
                  {"type": "Button", "fields": {"onClick": [
                     {"target": {"ref": "bar"}, "component": "FillBar", "method": "SetFill", "arg": 0.5}]}}]},
  {"id": "bar", "name": "Bar", "parent": "canvas",
   "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -40],
            "sizeDelta": [-20, 60]},
   "components": [{"type": "FillBar", "fields": {"fill": 0.25}}]},
  {"id": "canvas", "name": "Canvas", "rect": {},
   "components": [{"type": "Canvas"}, {"type": "UiInput"}]}
]})";

// The panel is parsed before both its canvas and the bar its onClick refers to, so parents and
// references must resolve regardless of file order. The screen size is set before loading, and no
// step is needed before the layout is read.
TEST(UiSceneTest, RectsFromASceneFileAreLaidOutOnceTheCanvasExists) {
    TestWorld tw;
    tw.world().ui().SetScreenSize({540, 960});
    tw.LoadBuilt([](Scene& s) { BuildScene(ParseSceneText(kHud, "hud.json"), s); });
    RectTransform* panel = RectOf(*tw.scene().Find("Panel"));
    RectTransform* badge = RectOf(*tw.scene().Find("Badge"));
    RectTransform* bar = RectOf(*tw.scene().Find("Bar"));
    ASSERT_TRUE(panel && badge && bar);
    // Scale 0.5: the canvas is 1080 x 1920 units on a 540 x 960 screen.
    ExpectNear(glm::vec2(panel->position()), {50, 100}, "panel");
    // The badge lies 50 in from the panel's upper-right corner: (400 - 50, 300 - 50) = (350, 250)
    // units, or (175, 125) pixels from the panel's corner.
    ExpectNear(glm::vec2(badge->position()), {50 + 175, 100 + 125}, "badge");
    ExpectNear(badge->anchoredPosition(), {-50, -50}, "badge anchored");
    // The bar's top is 40 units, or 20 pixels, below the screen's top, and its height of 60 units
    // is 30 pixels. Its size below stays in canvas units.
    ExpectNear(bar->screenRect().min(), {5, 960 - 20 - 30}, "bar");
    ExpectNear(bar->size(), {1060, 60}, "bar size");

    FillBar* fill = tw.scene().FindObjectOfType<FillBar>();
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->fill(), 0.25f);
    tw.input().Hold({60, 110});  // on the panel, away from the badge
    // A single step with the pointer down is enough for the press to run the bound SetFill.
    tw.Step();
    EXPECT_FLOAT_EQ(fill->fill(), 0.5f);
}

TEST(UiSceneTest, BadRectNamesTheFileObjectAndKey) {
    TestWorld tw;
    Scene scene(tw.world(), -1, "bad");
    scene.BeginLoad();
    try {
        BuildScene(ParseSceneText(R"({"objects": [{"id": "p", "name": "Panel", "rect": {"pivot": "middle"}}]})",
                                  "hud.json"),
                   scene);
        FAIL() << "no error";
    } catch (const SceneLoadError& e) {
        const std::string what = e.what();
        // Just the parts that lead to the mistake are looked for, so the rest of the wording may
        // change.
        EXPECT_NE(what.find("hud.json"), std::string::npos) << what;
        EXPECT_NE(what.find("Panel"), std::string::npos) << what;
        EXPECT_NE(what.find("pivot"), std::string::npos) << what;
    }
}

}  // namespace
