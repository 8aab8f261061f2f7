/*
 * Feeds pointer and key states to an on-screen joystick and checks the axes it reports, along with
 * its ring, its knob and its behaviour under a button. The place of the press becomes the centre
 * and the axes are measured from there, so a drag takes two steps of the world: one with the
 * pointer at the press point and one with it moved. The fixture supplies a canvas with one
 * joystick; the test of update order builds its own scene, because there the order of creation
 * matters.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiInput.h"

using namespace platform;
using testing_support::TestWorld;
using ui_test::ExpectNear;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

namespace {

// A full-screen floating joystick with a handle range of 100 canvas units.
class JoystickTest : public ::testing::Test {
protected:
    // Anchors from corner to corner with no extra size make the area fill the canvas, so a press
    // anywhere can start a drag. With a range of 100 and a canvas scale of 1, a drag of 50 pixels
    // reads 0.5.
    void SetUp() override {
        canvas = &MakeCanvas(tw);
        RectTransform& area = MakeRect(tw, "Joystick", &canvas->gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        stick = &area.gameObject().AddComponent<Joystick>();
        stick->handleRange = 100.0f;
    }

    glm::vec2 Axes() { return {stick->Horizontal(), stick->Vertical()}; }

    TestWorld tw;
    Canvas* canvas = nullptr;
    Joystick* stick = nullptr;
};

struct DragCase {
    glm::vec2 drag;  // from the press point, screen pixels
    glm::vec2 axes;
};

// Joins the fixture with the table of drags, so each row runs in a world of its own.
class JoystickDrag : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, AxesAreTheDragOverTheRangeClampedToTheUnitCircle) {
    const glm::vec2 press{300, 700};
    // The press gets its own step. It only sets the centre, so the axes stay at zero wherever the
    // finger lands.
    tw.input().Hold(press);
    tw.Step();
    ExpectNear(Axes(), {0, 0}, "just pressed");
    EXPECT_TRUE(stick->isPressed());
    ExpectNear(stick->pressPosition(), press, "centre under the finger");
    tw.input().Hold(press + GetParam().drag);
    tw.Step();
    ExpectNear(Axes(), GetParam().axes, "dragged");
    // The small allowance covers rounding, as the length of a clamped diagonal may come out just
    // above 1.
    EXPECT_LE(glm::length(Axes()), 1.0f + 1e-6f);
    tw.input().Release();
    tw.Step();
    ExpectNear(Axes(), {0, 0}, "released");
    EXPECT_FALSE(stick->isPressed());
}

// The drag is divided by 100 and shortened to length 1 if it is longer, keeping its direction:
// (300, 400) gives (3, 4) with length 5, and so (0.6, 0.8). (-30, 40) has length 0.5 and stays as
// it is, which a clamp on each axis alone would not tell apart.
INSTANTIATE_TEST_SUITE_P(Table, JoystickDrag,
                         ::testing::Values(DragCase{{0, 0}, {0, 0}}, DragCase{{50, 0}, {0.5f, 0}},
                                           DragCase{{0, -100}, {0, -1}}, DragCase{{-30, 40}, {-0.3f, 0.4f}},
                                           DragCase{{300, 0}, {1, 0}}, DragCase{{300, 400}, {0.6f, 0.8f}},
                                           DragCase{{-1000, -1000}, {-0.70710677f, -0.70710677f}}));

TEST_F(JoystickTest, HandleRangeScalesWithTheCanvas) {
    tw.world().ui().SetScreenSize({540, 960});  // scale 0.5: 100 units are 50 pixels
    tw.Step();
    tw.input().Hold({200, 200});
    tw.Step();
    // 25 pixels out of a range of 50 give 0.5. A range taken in raw pixels would give 0.25.
    tw.input().Hold({225, 200});
    tw.Step();
    ExpectNear(Axes(), {0.5f, 0}, "half the range");
}

TEST_F(JoystickTest, KeysDriveItWhenThePointerDoesNot) {
    tw.input().SetStick({1, 0});
    tw.Step();
    ExpectNear(Axes(), {1, 0}, "keys alone");
    tw.input().SetStick({1, 1});  // a diagonal key press is clamped like a drag
    tw.Step();
    ExpectNear(Axes(), {0.70710677f, 0.70710677f}, "diagonal");

    // The pointer takes over while it drives the stick, and the keys come back on release.
    tw.input().Hold({500, 500});
    tw.Step();
    tw.input().Hold({500, 450});
    tw.Step();
    // The keys are still held at (1, 1) here, so an x of 0 shows that the pointer replaces them
    // and is not added to them.
    ExpectNear(Axes(), {0, -0.5f}, "pointer wins");
    // The key state was never cleared, so it comes back without being set again.
    tw.input().Release();
    tw.Step();
    ExpectNear(Axes(), {0.70710677f, 0.70710677f}, "keys again");
    tw.input().SetStick({0, 0});
    tw.Step();
    ExpectNear(Axes(), {0, 0}, "nothing held");
}

TEST_F(JoystickTest, APressOnAButtonAboveItDoesNotDriveIt) {
    tw.Create("EventSystem").AddComponent<UiInput>();
    // The button covers 450 to 550 on both axes and is made after the joystick under the same
    // canvas.
    RectTransform& rt = MakeRect(tw, "upgrade", &canvas->gameObject(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {500, 500}, {100, 100}});
    rt.gameObject().AddComponent<Image>();
    int presses = 0;
    rt.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++presses; });
    tw.input().Hold({500, 500});
    tw.Step();
    // The pointer is now off the button and over the joystick area alone. The press began on the
    // button, so it still must not start a drag.
    tw.input().Hold({600, 500});
    tw.Step();
    EXPECT_FALSE(stick->isPressed());
    ExpectNear(Axes(), {0, 0}, "not driven");
    // The pointer is never released in this test, so the click does not wait for the release.
    EXPECT_EQ(presses, 1);
}

TEST_F(JoystickTest, ReadingBeforeItsOwnUpdateSeesThisFramesPointer) {
    // A reader earlier in scene order than the joystick reads the axes in its Update.
    struct Reader : Component {
        Ref<Joystick> stick;
        glm::vec2 seen{0.0f};
        void Update() override { seen = {stick->Horizontal(), stick->Vertical()}; }
    };
    TestWorld tw2;
    Reader* reader = nullptr;
    Joystick* late = nullptr;
    tw2.LoadBuilt([&](Scene& s) {
        // Created before the joystick, so its Update runs first. Axes kept from the joystick's
        // last update would be a frame old here.
        reader = &s.CreateObject("reader").AddComponent<Reader>();
        GameObject& c = s.CreateObject("Canvas");
        c.UseTransform<RectTransform>();
        c.AddComponent<Canvas>();
        GameObject& j = s.CreateObject("Joystick", &c);
        RectTransform& rt = j.UseTransform<RectTransform>();
        rt.SetAnchorMin({0, 0});
        rt.SetAnchorMax({1, 1});
        rt.SetSizeDelta({0, 0});
        late = &j.AddComponent<Joystick>();
        late->handleRange = 100;
        reader->stick = late;
    });
    tw2.input().Hold({500, 500});
    tw2.Step();
    tw2.input().Hold({550, 500});
    tw2.Step();
    // The previous frame only held the press and left the axes at 0, so 0.5 can come only from the
    // pointer of this frame.
    ExpectNear(reader->seen, {0.5f, 0}, "same frame");
    tw2.input().Release();
    tw2.Step();
    ExpectNear(reader->seen, {0, 0}, "released the same frame");
}

TEST_F(JoystickTest, RingAndKnobFollowThePress) {
    RectTransform& ring = MakeRect(tw, "ring", &stick->gameObject(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    RectTransform& knob = MakeRect(tw, "knob", &ring.gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}});
    stick->ring = &ring;
    stick->knob = &knob;
    tw.Step();
    // The ring is hidden until there is a press, and the knob goes with it as its child.
    EXPECT_FALSE(ring.gameObject().activeSelf());
    tw.input().Hold({400, 800});
    tw.Step();
    tw.input().Hold({400 + 300, 800});
    tw.Step();
    EXPECT_TRUE(ring.gameObject().activeSelf());
    ExpectNear(glm::vec2(ring.position()), {400, 800}, "ring at the press");
    // The finger is 300 pixels away but the knob stops at the range: 400 + 100 = 500.
    ExpectNear(glm::vec2(knob.position()), {500, 800}, "knob at the edge of the range");
    tw.input().Release();
    tw.Step();
    EXPECT_FALSE(ring.gameObject().activeSelf());
}

TEST_F(JoystickTest, DeactivatedJoystickReadsZero) {
    tw.input().Hold({500, 500});
    tw.Step();
    tw.input().Hold({600, 500});
    tw.Step();
    stick->gameObject().SetActive(false);
    // Read without a step in between, so switching the object off must clear the axes at once.
    ExpectNear(Axes(), {0, 0}, "inactive");
    stick->gameObject().SetActive(true);
    tw.Step();
    // The pointer is still down at 600, but the drag ended when the object was switched off, and
    // only a new press may start another.
    ExpectNear(Axes(), {0, 0}, "a held pointer does not resume the drag");
}

}  // namespace
