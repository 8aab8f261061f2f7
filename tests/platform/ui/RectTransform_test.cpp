/*
 * Checks the layout arithmetic of UI rects: where anchors, pivot, anchored position and size delta
 * put a rect on the screen, how a canvas scales its units to pixels, and how a layout is moved,
 * copied or read from JSON. The tests build objects in a fresh TestWorld and compare the results
 * with numbers worked out by hand, many of them from tables. Unless a test sets another screen
 * size, the numbers rest on 1080 x 1920, where one canvas unit is one pixel. A size set after the
 * canvas is built takes effect once the world is stepped.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/core/FieldCodec.h"
#include "platform/ui/UiSystem.h"

using namespace platform;
using testing_support::TestWorld;
using ui_test::ExpectNear;
using ui_test::Layout;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

// A rect's size is the anchor span times the parent's size, plus sizeDelta. Its pivot lies at the
// pivot's fraction of the anchor span, shifted by anchoredPosition. For the bottom strip the width
// is 1080 - 40 = 1040, the pivot is at x = 540, and the left edge is at 540 - 0.5 * 1040 = 20.
struct PlacementCase {
    const char* name;
    Layout layout;
    glm::vec2 position;    // pivot on the screen
    glm::vec2 rectMin;     // lower-left corner on the screen
    glm::vec2 size;
};

// On the reference screen (1080 x 1920, scale 1) the canvas covers the screen exactly.
const PlacementCase kPlacements[] = {
    {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, {540, 960}, {490, 910}, {100, 100}},
    {"bottom-left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20}, {10, 20}, {100, 50}},
    {"top-right", {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}}, {1070, 1900}, {970, 1850}, {100, 50}},
    {"top-left panel", {{0, 1}, {0, 1}, {0, 1}, {50, -50}, {200, 100}}, {50, 1870}, {50, 1770}, {200, 100}},
    {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}}, {540, 960}, {50, 100},
     {980, 1720}},
    {"bottom strip", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 80}}, {540, 30}, {20, 30}, {1040, 80}},
    {"off-centre pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {100, 100}}, {540, 960}, {515, 885},
     {100, 100}},
};

class RectPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The corner is checked apart from the position, because a pivot error can leave the position
// right and shift the rect. In the off-centre case the pivot stays at (540, 960) while the corner
// is 540 - 25 = 515 and 960 - 75 = 885.
TEST_P(RectPlacement, AnchorsAndPivotPlaceTheRectOnTheScreen) {
    const PlacementCase& c = GetParam();
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw);
    RectTransform& rt = MakeRect(tw, "r", &canvas.gameObject(), c.layout);
    ExpectNear(glm::vec2(rt.position()), c.position, "position");
    ExpectNear(rt.screenRect().min(), c.rectMin, "screen rect min");
    ExpectNear(rt.screenRect().size, c.size, "screen rect size");
    // At scale 1 the size in canvas units equals the size in pixels, so both are held against the
    // same number.
    ExpectNear(rt.size(), c.size, "rect size");
    ExpectNear(rt.anchoredPosition(), c.layout.anchoredPosition, "anchored position reads back");
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, so "top-left panel" turns into top_left_panel. Names that differ just in
// punctuation would collide, and GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Table, RectPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // isalnum is undefined for negative values other than EOF, which a
                             // plain char can hold, hence the cast to unsigned char.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// Follows changes to the panel down two levels, with no refresh between the change and the
// reading. The badge hangs on the panel's upper-right corner and the fill stretches over the
// badge. The panel spans (100, 200) to (500, 500), so the badge lands at (450, 450) and the 20 x
// 20 fill starts 10 below that on both axes.
TEST(RectTransformTest, NestedRectsFollowTheParentChain) {
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw);
    RectTransform& panel = MakeRect(tw, "panel", &canvas.gameObject(), {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
    RectTransform& badge =
        MakeRect(tw, "badge", &panel.gameObject(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {20, 20}});
    RectTransform& fill = MakeRect(tw, "fill", &badge.gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ExpectNear(glm::vec2(badge.position()), {450, 450}, "badge");
    ExpectNear(glm::vec2(fill.position()), {450, 450}, "fill");
    ExpectNear(fill.screenRect().min(), {440, 440}, "fill min");

    // Resizing the panel keeps the badge's anchored position, so it stays 50 in from the corner.
    panel.SetSizeDelta({600, 500});
    // The panel's pivot is its lower-left corner, so it grows up and to the right and its far
    // corner moves to (700, 700).
    ExpectNear(badge.anchoredPosition(), {-50, -50}, "badge anchored");
    ExpectNear(glm::vec2(badge.position()), {650, 650}, "badge after resize");
    ExpectNear(glm::vec2(fill.position()), {650, 650}, "fill after resize");

    // Moving the panel by its pivot leaves the children's anchored positions alone.
    panel.SetPivot({0.5f, 0.5f});
    // With the pivot in the middle of a 600 x 500 rect, the lower-left corner becomes (100 - 300,
    // 200 - 250) and the upper-right one (400, 450), from which the badge still keeps its 50.
    ExpectNear(panel.anchoredPosition(), {100, 200}, "panel anchored kept");
    ExpectNear(glm::vec2(panel.position()), {100, 200}, "pivot point stays put");
    ExpectNear(panel.screenRect().min(), {-200, -50}, "rect moves around the pivot");
    ExpectNear(glm::vec2(badge.position()), {350, 400}, "badge follows the rect");
}

struct ScaleCase {
    glm::vec2 screen;
    float match;
    float scale;
    bool expand = false;  // match the shorter side instead
};

class CanvasScaling : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScaling, ScalesCanvasUnitsToScreenPixels) {
    const ScaleCase& c = GetParam();
    TestWorld tw;
    // The screen size is set first because MakeCanvas lays the canvas out for the size it finds.
    tw.world().ui().SetScreenSize(c.screen);
    Canvas& canvas = MakeCanvas(tw, "Canvas", c.match);
    canvas.expand = c.expand;
    // MakeCanvas has already refreshed with expand off, so the scale must be worked out again
    // before it is compared.
    canvas.Refresh();
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    ExpectNear(canvas.screenSize(), c.screen, "screen size");
    RectTransform& corner = MakeRect(tw, "corner", &canvas.gameObject(), {{1, 1}, {1, 1}, {1, 1}, {-100, -100}, {200, 100}});
    RectTransform& origin = MakeRect(tw, "origin", &canvas.gameObject(), {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
    ExpectNear(glm::vec2(origin.position()), glm::vec2(100 * c.scale), "bottom-left element");
    ExpectNear(origin.screenRect().size, glm::vec2(200, 100) * c.scale, "element size in pixels");
    // The offset from the far corner scales too: on 1440 x 1920 with match 0 and no expand, 100
    // units are 133.33 pixels.
    ExpectNear(glm::vec2(corner.position()), c.screen - glm::vec2(100 * c.scale), "top-right element");
    ExpectNear(RectOf(canvas.gameObject())->screenRect().size, c.screen, "the canvas covers the screen");
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScaling,
                         ::testing::Values(ScaleCase{{1080, 1920}, 0, 1.0f}, ScaleCase{{540, 960}, 0, 0.5f},
                                           ScaleCase{{1440, 1920}, 0, 1440.0f / 1080.0f},
                                           ScaleCase{{1440, 1920}, 1, 1.0f}, ScaleCase{{1080, 2340}, 0, 1.0f},
                                           ScaleCase{{1080, 2340}, 1, 2340.0f / 1920.0f},
                                           ScaleCase{{720, 1920}, 0.5f, 0.8164966f},
                                           // Expand: a tablet and a tall phone both keep the whole layout.
                                           ScaleCase{{1440, 1920}, 0, 1.0f, true}, ScaleCase{{1080, 2340}, 0, 1.0f, true},
                                           ScaleCase{{540, 960}, 1, 0.5f, true}, ScaleCase{{2160, 1920}, 0, 1.0f, true}));

// The canvas takes up a new screen size during a Step, without a call to Refresh. At scale 0.5 the
// corner's offset of 100 units is 50 pixels, so it ends at (540 - 50, 960 - 50).
TEST(RectTransformTest, CanvasFollowsAScreenSizeChangeInItsNextUpdate) {
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw);
    RectTransform& corner = MakeRect(tw, "corner", &canvas.gameObject(), {{1, 1}, {1, 1}, {1, 1}, {-100, -100}, {10, 10}});
    tw.Step();
    tw.world().ui().SetScreenSize({540, 960});
    tw.Step();
    ExpectNear(glm::vec2(corner.position()), {490, 910}, "corner after resize");
    // A zero size would give a zero scale, so the canvas has to hold on to the last usable size.
    tw.world().ui().SetScreenSize({0, 0});  // a minimised window keeps the layout
    tw.Step();
    ExpectNear(canvas.screenSize(), {540, 960}, "size kept");
}

TEST(RectTransformTest, WorldMovesChangeTheAnchoredPosition) {
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw);
    RectTransform& icon = MakeRect(tw, "icon", &canvas.gameObject(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    // With both anchors on the canvas's lower-left corner and scale 1, the anchored position must
    // come out equal to the screen position.
    icon.SetPosition({300, 400, 0});  // a flying icon is moved in screen space
    ExpectNear(icon.anchoredPosition(), {300, 400}, "anchored after a world move");
    icon.SetAnchoredPositionX(10);
    ExpectNear(glm::vec2(icon.position()), {10, 400}, "x only");
    icon.SetAnchoredPositionY(20);
    ExpectNear(glm::vec2(icon.position()), {10, 20}, "y only");
}

// The copy goes under the same canvas as the original, so equal layout values must also give the
// same place on the screen. The label shows that children are copied too and stretch over the
// copy: 1080 - 20 = 1060 wide and 120 high.
TEST(RectTransformTest, InstantiateCopiesTheLayout) {
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw);
    RectTransform& original =
        MakeRect(tw, "button", &canvas.gameObject(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-20, 120}});
    MakeRect(tw, "label", &original.gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {0, 0}});
    GameObject& copy = tw.scene().Instantiate(original.gameObject(), &canvas.transform());
    RectTransform* rt = RectOf(copy);
    ASSERT_NE(rt, nullptr);
    ExpectNear(rt->anchorMin(), {0, 1}, "anchorMin");
    ExpectNear(rt->anchorMax(), {1, 1}, "anchorMax");
    ExpectNear(rt->pivot(), {0.5f, 1}, "pivot");
    ExpectNear(rt->sizeDelta(), {-20, 120}, "sizeDelta");
    ExpectNear(rt->anchoredPosition(), {0, -40}, "anchoredPosition");
    ExpectNear(rt->screenRect().min(), original.screenRect().min(), "same place");
    RectTransform* label = RectOf(copy.transform().GetChild(0)->gameObject());
    ASSERT_NE(label, nullptr);
    ExpectNear(label->size(), {1060, 120}, "the child's rect follows the copy");
}

TEST(ReadRectTransformTest, InstallsARectTransformWithTheSceneValues) {
    TestWorld tw;
    Canvas& canvas = MakeCanvas(tw);
    GameObject& o = tw.Create("panel", &canvas.gameObject());
    RectTransform& rt = ReadRectTransform(o, nlohmann::json::parse(R"({
        "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
        "anchoredPosition": [0, 30], "sizeDelta": [-40, 80], "scale": [2, 2, 1]})"));
    // The object was created without a rect layout, and the reference returned must be the
    // transform now installed on it.
    EXPECT_EQ(RectOf(o), &rt);
    ExpectNear(glm::vec2(rt.position()), {540, 30}, "position");
    // size() leaves the object's own scale out, while screenRect() includes it: 1040 x 80 against
    // 2080 x 160.
    ExpectNear(rt.size(), {1040, 80}, "size");
    ExpectNear(rt.screenRect().size, {2080, 160}, "scaled on the screen");
    // Keys left out keep the defaults of a new UI element.
    GameObject& d = tw.Create("default", &canvas.gameObject());
    RectTransform& dr = ReadRectTransform(d, nlohmann::json::object());
    ExpectNear(dr.size(), {100, 100}, "default size");
    ExpectNear(glm::vec2(dr.position()), {540, 960}, "default centred");
}

struct BadRect {
    const char* json;
    const char* error;
};

class ReadRectTransformErrors : public ::testing::TestWithParam<BadRect> {};

// Messages are compared in full, so rewording an error in the reader means changing the table as
// well. The object starts without a RectTransform and must still have none afterwards, so a failed
// read may leave no trace.
TEST_P(ReadRectTransformErrors, NameTheKeyAndLeaveTheObjectAlone) {
    TestWorld tw;
    GameObject& o = tw.Create("panel");
    try {
        ReadRectTransform(o, nlohmann::json::parse(GetParam().json));
        FAIL() << "no error for " << GetParam().json;
    } catch (const FieldError& e) {
        EXPECT_STREQ(e.what(), GetParam().error);
    }
    EXPECT_EQ(RectOf(o), nullptr) << "nothing half-written";
}

// The anchor order case breaks the rule on x alone (0.6 against 0.4, while y has 0 against 1): one
// bad axis must be enough.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRectTransformErrors,
    ::testing::Values(
        BadRect{R"([1, 2])", "rect: expected an object, got a list"},
        BadRect{R"({"anchorMin": "left"})", "anchorMin: expected vec2 (a list of 2 numbers), got a string"},
        BadRect{R"({"sizeDelta": [1, 2, 3]})", "sizeDelta: expected vec2 (a list of 2 numbers), got a list"},
        BadRect{R"({"pivot": [0.5, "top"]})", "pivot: expected a number, got a string"},
        BadRect{R"({"anchoredPos": [0, 0]})", "anchoredPos: not a rect transform field"},
        BadRect{R"({"anchorMin": [0.6, 0], "anchorMax": [0.4, 1]})",
                "anchorMin: must not exceed anchorMax on either axis"},
        BadRect{R"({"scale": [1, 1]})", "scale: expected vec3 (a list of 3 numbers), got a list"}));

}  // namespace
