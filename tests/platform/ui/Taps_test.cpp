/*
 * Checks which object receives a tap when UI elements overlap, nest, are switched off or lie on
 * different canvases. The fixture holds one world with a canvas and a UiInput; its buttons append
 * their names to a shared list when pressed. A test places buttons, taps at screen points through
 * the simulated pointer and compares the list, so both the receiver and the order of presses are
 * covered. The screen keeps its default size, so canvas units and pixels agree in the coordinates.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRaycast.h"

using namespace platform;
using testing_support::TestWorld;
using ui_test::Layout;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

// A canvas with a UiInput and a row of overlapping buttons that note their presses.
class TapTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = &MakeCanvas(tw);
        // One UiInput serves both canvases in the overlay test, which adds a second canvas but no
        // second input.
        tw.Create("EventSystem").AddComponent<UiInput>();
    }

    // Places the button by its centre, measured from the parent's lower-left corner; a null parent
    // means the fixture's canvas. Later calls under the same parent lie on top of earlier ones.
    // Pass withImage = false when the button must not block taps through its Image.
    Button& MakeButton(const std::string& name, GameObject* parent, glm::vec2 centre, glm::vec2 size,
                       bool withImage = true) {
        RectTransform& rt = MakeRect(tw, name, parent ? parent : &canvas->gameObject(),
                                     {{0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size});
        if (withImage) rt.gameObject().AddComponent<Image>();
        Button& b = rt.gameObject().AddComponent<Button>();
        // The name is captured by value because the listener runs long after the caller's string
        // is gone.
        b.onClick.AddListener([this, name] { pressed.push_back(name); });
        return b;
    }

    // The press happens in the step where the pointer goes down. The release needs a step of its
    // own, or the next Tap would look like the same touch still held.
    void Tap(glm::vec2 at) {
        tw.input().Hold(at);
        tw.Step();
        tw.input().Release();
        tw.Step();
    }

    TestWorld tw;
    Canvas* canvas = nullptr;
    std::vector<std::string> pressed;
};

// The back button covers 300 to 700 on both axes and the front one 500 to 700, so (400, 400)
// misses the front one.
TEST_F(TapTest, TopmostOfOverlappingButtonsGetsTheTap) {
    MakeButton("back", nullptr, {500, 500}, {400, 400});
    MakeButton("front", nullptr, {600, 600}, {200, 200});
    Tap({620, 620});  // both lie here: the later one is drawn on top
    Tap({400, 400});  // only the back one
    Tap({900, 900});  // nothing
    EXPECT_EQ(pressed, (std::vector<std::string>{"front", "back"}));
}

TEST_F(TapTest, ChildIsAboveItsParentAndLaterCanvasOrderIsAboveAll) {
    Button& panel = MakeButton("panel", nullptr, {500, 500}, {400, 400});
    MakeButton("child", &panel.gameObject(), {300, 300}, {50, 50});  // child rect in panel units
    MakeButton("sibling", nullptr, {100, 100}, {100, 100});
    // Child of panel: the panel's lower-left corner is (300, 300), so the child sits at (600, 600).
    Tap({600, 600});
    EXPECT_EQ(pressed, (std::vector<std::string>{"child"}));

    // A second canvas with a higher sorting order covers the first one, even though it comes
    // earlier in the scene.
    GameObject& overlayRoot = tw.Create("Overlay");
    overlayRoot.UseTransform<RectTransform>();
    overlayRoot.transform().SetParent(nullptr);
    Canvas& overlay = overlayRoot.AddComponent<Canvas>();
    overlay.sortingOrder = 10;
    MakeButton("popup", &overlayRoot, {600, 600}, {100, 100});
    Tap({600, 600});
    EXPECT_EQ(pressed.back(), "popup");
    // The new order counts at the next tap without a refresh, and puts the overlay below the first
    // canvas, which keeps its default order.
    overlay.sortingOrder = -1;
    Tap({600, 600});
    EXPECT_EQ(pressed.back(), "child");
}

TEST_F(TapTest, DisabledAndInactiveButtonsAreSkipped) {
    MakeButton("under", nullptr, {500, 500}, {300, 300});
    // An enabled Image stops a tap even where no button answers, so this button goes without one;
    // otherwise its picture could keep the tap from the button below.
    Button& disabled = MakeButton("disabled", nullptr, {500, 500}, {100, 100}, /*withImage=*/false);
    Button& inactive = MakeButton("inactive", nullptr, {500, 500}, {100, 100});
    disabled.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    Tap({500, 500});
    EXPECT_EQ(pressed, (std::vector<std::string>{"under"}));

    // A button that is not interactable still covers what lies under it, but does nothing.
    pressed.clear();
    inactive.gameObject().SetActive(true);
    inactive.interactable = false;
    Tap({500, 500});
    EXPECT_TRUE(pressed.empty());
}

// Of three taps and one press from code, just the second tap may sound: the first has no clip, and
// the last hits a button that is not interactable.
TEST_F(TapTest, ATapThatPressesPlaysTheTapClipOnce) {
    Button& b = MakeButton("button", nullptr, {500, 500}, {100, 100});
    Tap({500, 500});
    EXPECT_TRUE(tw.audio().plays.empty()) << "no tap clip set: silent";
    tw.audio().tapClip = "tap.wav";
    tw.audio().tapVolume = 0.8f;
    Tap({500, 500});
    b.Press();  // pressed from code, not tapped: no tap sound
    b.interactable = false;
    Tap({500, 500});
    ASSERT_EQ(tw.audio().plays.size(), 1u);
    EXPECT_EQ(tw.audio().plays[0].clip, "tap.wav");
    EXPECT_EQ(tw.audio().plays[0].volume, 0.8f);
}

TEST_F(TapTest, ImagesBlockTapsUnlessTheyAreNoRaycastTarget) {
    MakeButton("button", nullptr, {500, 500}, {200, 200});
    RectTransform& cover = MakeRect(tw, "cover", &canvas->gameObject(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {500, 500}, {300, 300}});
    Image& image = cover.gameObject().AddComponent<Image>();
    Tap({500, 500});
    EXPECT_TRUE(pressed.empty());
    image.raycastTarget = false;
    Tap({500, 500});
    // Turned back on so that the disabled component alone has to let the next tap through.
    image.raycastTarget = true;
    image.SetEnabled(false);
    Tap({500, 500});
    EXPECT_EQ(pressed, (std::vector<std::string>{"button", "button"}));
}

// The search for a handler climbs from the object hit to its parents, yet lastTap() still reports
// the object hit. That lets a backdrop tell a tap on its panel from one beside it. The panel
// covers 340 to 740 by 760 to 1160, so (100, 100) lies outside.
TEST_F(TapTest, TapOnAChildWithoutHandlerGoesToTheNearestHandlerAbove) {
    RectTransform& backdrop = MakeRect(tw, "backdrop", &canvas->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    backdrop.gameObject().AddComponent<Image>();
    TapTarget& handler = backdrop.gameObject().AddComponent<TapTarget>();
    int taps = 0;
    handler.onTap.AddListener([&] { ++taps; });
    RectTransform& panel = MakeRect(tw, "panel", &backdrop.gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    panel.gameObject().AddComponent<Image>();

    Tap({540, 960});  // on the panel: it has no handler, so the backdrop's handler sees it
    ASSERT_EQ(taps, 1);
    EXPECT_EQ(handler.lastTap().hit.Get(), &panel.gameObject());
    Tap({100, 100});  // on the backdrop itself
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(handler.lastTap().hit.Get(), &backdrop.gameObject());
    EXPECT_EQ(RaycastTopmost(tw.world().ui(), {100, 100}), &backdrop.gameObject());
}

// Holding the pointer for five steps must count as one press, not five.
TEST_F(TapTest, OnlyTheFrameThePointerGoesDownTaps) {
    MakeButton("button", nullptr, {500, 500}, {200, 200});
    tw.input().Hold({500, 500});
    tw.Step(5);
    tw.input().Release();
    tw.Step();
    EXPECT_EQ(pressed.size(), 1u);
}

// The object has a rect, an Image and an enabled Button, so the lack of a canvas above it is what
// keeps the tap away.
TEST_F(TapTest, ObjectsOutsideAnyCanvasTakeNoTaps) {
    GameObject& loose = tw.Create("loose");
    RectTransform& rt = loose.UseTransform<RectTransform>();
    rt.SetAnchoredPosition({500, 500});
    loose.AddComponent<Image>();
    loose.AddComponent<Button>().onClick.AddListener([&] { pressed.push_back("loose"); });
    Tap({500, 500});
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
