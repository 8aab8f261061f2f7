// The timed rewarded bonus: the play area, the confirmation panel and the bonus button with its
// slides, countdown and the effect callbacks bound in the scene (here the vehicle's extra speed).

#include <gtest/gtest.h>

#include <string>

#include "AdTestWorld.h"
#include "bonuses/PlayAreaChecker.h"
#include "bonuses/RewardedBonusController.h"
#include "bonuses/RewardedConfirmation.h"
#include "platform/world/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/scenes/SceneFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/StoreKeys.h"
#include "publisher/RemoteConfigValues.h"
#include "vehicle/PlayerMove.h"

using game::PlayAreaChecker;
using game::PlayerMove;
using game::RewardedBonusController;
using game::RewardedConfirmation;
using platform::AdFormat;
using testing_support::AdTestWorld;

namespace {

// The minutes are not folded into hours, so 6000 s reads 100:00, while 605 s is 10 * 60 + 5 and
// reads 10:05. Fractions are cut, not rounded: 59.99 s stays at 00:59. Anything below zero is
// clamped, which matters because the last frame of a bonus can carry the countdown slightly past
// its end.
TEST(RewardedBonusTimerText, MinutesAndSecondsRoundedDownAndNeverBelowZero) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {90.5f, "01:30"}, {60.0f, "01:00"}, {59.99f, "00:59"}, {0.5f, "00:00"},
        {-0.01f, "00:00"}, {-61.0f, "00:00"}, {605.0f, "10:05"}, {6000.0f, "100:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(RewardedBonusController::FormatTime(c.seconds), c.text) << c.seconds;
}

// A level with the play area (x and z within +-5), the vehicle outside it, the confirmation
// panel and one speed bonus whose callbacks switch PlayerMove's extra speed.
std::string BonusScene(float bonusDuration) {
    // The player starts at x = 20, well outside the area's half width of 5, so no test begins with
    // an enter. Two bindings in this text carry the flow: the offer's onClick calls Action on the
    // bonus, and the confirm button's onClick calls Toggle(false) on the confirmation, which
    // closes the panel. The duration is spliced in as text. The three slide targets differ (-200,
    // 120, 90), so an x value alone tells which slide ended.
    return R"({"objects": [
 {"id": "canvas", "name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "UiInput"}]},
 {"id": "ads", "name": "Ads", "components": [{"type": "AdsManager"}]},
 {"id": "area", "name": "Play Area", "transform": {"position": [0, 0, 0]},
  "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [10, 4, 10]}},
                 {"type": "PlayAreaChecker"}]},
 {"id": "player", "name": "Player", "tag": "Player", "transform": {"position": [20, 0.5, 0]},
  "components": [{"type": "CharacterMover", "fields": {"radius": 0.5, "height": 1}},
                 {"type": "PlayerMove", "fields": {"characterController": {"ref": "player"}, "mSpeed": 5,
                                                   "joystick": {"ref": "joystick"}}}]},
 {"id": "joystick", "name": "Joystick", "parent": "canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
  "components": [{"type": "Joystick"}]},
 {"id": "confirm", "name": "Confirmation", "parent": "canvas",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.6]}},
                 {"type": "RewardedConfirmation",
                  "fields": {"panel": {"ref": "panel"}, "confirmationButton": {"ref": "ok", "component": "Button"},
                             "detailsImage": {"ref": "details", "component": "Image"},
                             "pointerClickImage": {"ref": "confirm", "component": "Image"}}}]},
 {"id": "panel", "name": "Panel", "parent": "confirm", "active": false, "rect": {"sizeDelta": [800, 900]},
  "components": [{"type": "Image"}]},
 {"id": "details", "name": "Details", "parent": "panel", "rect": {"sizeDelta": [600, 500]},
  "components": [{"type": "Image"}]},
 {"id": "ok", "name": "Confirm", "parent": "panel", "rect": {"anchoredPosition": [0, -300], "sizeDelta": [400, 120]},
  "components": [{"type": "Image"},
                 {"type": "Button", "fields": {"onClick": [{"target": {"ref": "confirm"},
                   "component": "RewardedConfirmation", "method": "Toggle", "arg": false}]}}]},
 {"id": "speed", "name": "Speed Bonus", "parent": "canvas",
  "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "anchoredPosition": [0, 200], "sizeDelta": [200, 200]},
  "components": [{"type": "RewardedBonusController",
                  "fields": {"enabledHolder": {"ref": "offer"}, "disasbledHolder": {"ref": "running"},
                             "timerText": {"ref": "timer", "component": "Text"}, "bonusDuration": )" +
           std::to_string(bonusDuration) + R"(,
                             "offScreenX": -200, "buttonInScreenX": 120, "disabledInScreenX": 90,
                             "details": "speed_details",
                             "onActivate": [{"target": {"ref": "player"}, "component": "PlayerMove",
                                             "method": "ToggleExtraSpeed", "arg": true}],
                             "onDeactivate": [{"target": {"ref": "player"}, "component": "PlayerMove",
                                               "method": "ToggleExtraSpeed", "arg": false}]}}]},
 {"id": "offer", "name": "Offer", "parent": "speed", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Image"},
                 {"type": "Button", "fields": {"onClick": [{"target": {"ref": "speed"},
                   "component": "RewardedBonusController", "method": "Action"}]}}]},
 {"id": "running", "name": "Running", "parent": "speed", "active": false,
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, "components": [{"type": "Image"}]},
 {"id": "timer", "name": "Timer", "parent": "running", "rect": {"sizeDelta": [180, 60]}, "components": [{"type": "Text"}]}
]})";
}

// Tests call Build first, then move the player and press the buttons. The bonus, the panel and the
// area are real components wired by the scene text; just the ad side is driven by hand through
// ads.sdk().
class RewardedBonusTest : public ::testing::Test {
protected:
    // One rewarded ad is loaded before the scene exists. A test that shows a second ad has to call
    // LoadRewarded again.
    void SetUp() override {
        ads.StartAndInitialize();
        LoadRewarded();
    }

    // The scene is only requested here; the Step after it performs the load, so the lookups must
    // come after that Step.
    void Build(float bonusDuration = 10.0f) {
        const std::string text = BonusScene(bonusDuration);
        ads.world().RequestScene(2, "level", [&](platform::Scene& s) {
            BuildScene(platform::ParseSceneText(text, "bonus.json"), s);
        });
        ads.Step();
        platform::Scene& s = ads.world().scene();
        bonus = s.FindObjectOfType<RewardedBonusController>();
        confirmation = s.FindObjectOfType<RewardedConfirmation>();
        area = s.FindObjectOfType<PlayAreaChecker>();
        move = s.FindObjectOfType<PlayerMove>();
        // A failed ASSERT leaves Build but not the test that called it. It stands before the lines
        // below because they dereference these pointers.
        ASSERT_TRUE(bonus && confirmation && area && move);
        // This is the rect of the bonus object itself. Both holders are its children, so sliding
        // it moves whichever look is shown.
        rect = platform::RectOf(bonus->gameObject());
        offerButton = bonus->enabledHolder->GetComponent<platform::Button>();
        confirmButton = confirmation->confirmationButton.Get();
    }

    void LoadRewarded() {
        ads.sdk().CompleteLoad(AdFormat::Rewarded);
        ads.Step();
    }
    // Sets the position directly instead of driving, so the vehicle jumps across the area's
    // border. The two frames let the trigger contact be noticed before the caller reads the
    // result; with x = 0 the player is inside, with x = 20 outside.
    void PlacePlayer(float x) {
        move->transform().SetPosition({x, 0.5f, 0.0f});
        ads.Step(2);
    }
    // Opens the panel from the bonus button and confirms; with `reward` the ad pays.
    void PressAndConfirm(bool reward = true) {
        // The first press goes through Action, which sets up the panel and arms the confirm
        // listener, so the order of the presses matters. The second press runs both that listener,
        // which shows the ad, and the closing call bound in the scene. The reward has to come
        // before Close, since an ad closed without it pays nothing.
        offerButton->Press();
        confirmButton->Press();
        if (reward) ads.sdk().Reward();
        ads.sdk().Close(AdFormat::Rewarded);
        ads.Step();
    }
    // The rect is anchored to the left edge of the canvas, so a negative x lies to the left of the
    // screen's edge.
    float X() const { return rect->anchoredPosition().x; }
    // Both holders are checked, so a moment with both shown or both hidden counts as neither look.
    bool OfferLook() const { return bonus->enabledHolder->activeSelf() && !bonus->disasbledHolder->activeSelf(); }
    bool RunningLook() const { return !bonus->enabledHolder->activeSelf() && bonus->disasbledHolder->activeSelf(); }
    const std::string& TimerText() const { return bonus->timerText->text; }

    // Owns the world and the scene. The pointers below are borrowed from that scene and stay null
    // until Build fills them.
    AdTestWorld ads;
    RewardedBonusController* bonus = nullptr;
    RewardedConfirmation* confirmation = nullptr;
    PlayAreaChecker* area = nullptr;
    PlayerMove* move = nullptr;
    platform::RectTransform* rect = nullptr;
    platform::Button* offerButton = nullptr;
    platform::Button* confirmButton = nullptr;
};

// Each wait of 0.3 s is a little longer than one slide, so the exact end positions can be
// compared.
TEST_F(RewardedBonusTest, ButtonSlidesInWhileThePlayerIsInsideThePlayArea) {
    Build();
    EXPECT_FLOAT_EQ(X(), -200.0f);  // out of sight from the start
    EXPECT_FALSE(area->IsPlayerInside());
    PlacePlayer(0.0f);
    EXPECT_TRUE(area->IsPlayerInside());
    ads.tw().StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), 120.0f);
    EXPECT_EQ(rect->anchoredPosition().y, 200.0f);  // only x moves
    PlacePlayer(20.0f);
    EXPECT_FALSE(area->IsPlayerInside());
    ads.tw().StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), -200.0f);
}

// Below the grace level no rewarded ad can show, so the offer never slides in.
TEST_F(RewardedBonusTest, BelowTheGraceLevelTheButtonStaysOutOfSight) {
    game::RemoteConfigValues::int_grace_level = 3;  // the level is scene 2
    Build();
    PlacePlayer(0.0f);
    // Without this check the test could pass merely because the player never entered the area.
    ASSERT_TRUE(area->IsPlayerInside());
    ads.tw().StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), -200.0f);
}

// The area behaves like one inside flag, not a count of colliders. The first player's entry sets
// it, the second's entry changes nothing, the second's exit clears it, and the first's later exit
// finds it already cleared. That gives one enter and one exit for two colliders that each went in
// and out.
TEST_F(RewardedBonusTest, TwoPlayerCollidersGiveOneEnterAndOneExit) {
    Build();
    int enters = 0, exits = 0;
    area->OnPlayerEnter.AddListener([&] { ++enters; });
    area->OnPlayerExit.AddListener([&] { ++exits; });
    platform::GameObject& second = ads.world().scene().CreateObject("Second Player");
    second.SetTag("Player");
    // Starts out at x = 30 so that creating the collider does not itself count as an enter.
    second.transform().SetPosition({30.0f, 0.5f, 0.0f});
    second.AddComponent<platform::CharacterMover>();
    platform::GameObject& other = ads.world().scene().CreateObject("Not A Player");
    other.transform().SetPosition({0.0f, 0.5f, 0.0f});
    other.AddComponent<platform::CharacterMover>();
    ads.Step(2);
    EXPECT_EQ(enters, 0);  // an untagged collider inside changes nothing
    PlacePlayer(0.0f);
    second.transform().SetPosition({1.0f, 0.5f, 0.0f});
    ads.Step(2);
    EXPECT_EQ(enters, 1);
    second.transform().SetPosition({30.0f, 0.5f, 0.0f});
    ads.Step(2);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(area->IsPlayerInside());  // although the first is still inside
    PlacePlayer(20.0f);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

// Follows one full run: offer, panel, reward, slide out, running look, countdown, end, and the
// offer sliding back. Each change of look happens while the button is out of sight, so it takes
// two slides in a row.
TEST_F(RewardedBonusTest, RewardRunsTheBonusForItsDurationWithTheRunningLookAndCountdown) {
    Build(10.0f);
    PlacePlayer(0.0f);
    ads.tw().StepSeconds(0.3);
    const float normal = move->mSpeed;
    offerButton->Press();
    EXPECT_TRUE(confirmation->panel->gameObject().activeSelf());
    EXPECT_EQ(confirmation->detailsImage->sprite, "speed_details");
    EXPECT_TRUE(confirmation->pointerClickImage->enabled());
    confirmButton->Press();
    // The ad is still open here. The bonus starts with the reward, not with the closing of the ad.
    ads.sdk().Reward();
    ads.Step();
    EXPECT_TRUE(bonus->isRunning());
    EXPECT_FLOAT_EQ(move->mSpeed, move->bonusSpeed());
    // The scene sets mSpeed to 5, so the extra speed is 5 * 1.7 = 8.5.
    EXPECT_FLOAT_EQ(move->mSpeed, normal * 1.7f);
    ads.sdk().Close(AdFormat::Rewarded);
    ads.tw().StepSeconds(0.3);  // slid out, switched to the running look
    EXPECT_TRUE(RunningLook());
    ads.tw().StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), 90.0f);
    // A little over 0.6 s of the 10 s has passed, and about 9.4 s rounds down to 9.
    EXPECT_EQ(TimerText(), "00:09");
    // The player leaves and comes back: the running button does not move.
    PlacePlayer(20.0f);
    PlacePlayer(0.0f);
    ads.tw().StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), 90.0f);
    // The end: the normal speed, the offer look sliding back in as the player is inside.
    while (bonus->isRunning()) ads.Step();
    // The last frame may overshoot, leaving timeLeft slightly negative; the text still shows zero.
    EXPECT_EQ(TimerText(), "00:00");
    EXPECT_LE(bonus->timeLeft(), 0.0f);
    EXPECT_FLOAT_EQ(move->mSpeed, normal);
    // The first wait covers the slide out, at whose end the look changes, and the second covers
    // the slide in.
    ads.tw().StepSeconds(0.26);
    EXPECT_TRUE(OfferLook());
    ads.tw().StepSeconds(0.26);
    EXPECT_FLOAT_EQ(X(), 120.0f);
}

// The 2.6 s cover the 2 s bonus and the slide out after it. The look goes back to the offer as
// usual, but with the player outside no slide in follows.
TEST_F(RewardedBonusTest, BonusEndingWhileThePlayerIsOutsideLeavesTheButtonAway) {
    Build(2.0f);
    PlacePlayer(0.0f);
    PressAndConfirm();
    PlacePlayer(20.0f);
    ads.tw().StepSeconds(2.6);
    EXPECT_FALSE(bonus->isRunning());
    EXPECT_TRUE(OfferLook());
    EXPECT_FLOAT_EQ(X(), -200.0f);
}

// The listener added by the bonus button is removed by the press that uses it, even when no ad
// could be shown. Scene-bound calls are held apart in entries(), so clearing the listener must
// leave the panel's own close in place.
TEST_F(RewardedBonusTest, ConfirmListenerIsSpentAfterOnePress) {
    Build();
    PlacePlayer(0.0f);
    ads.sdk().SetReady(AdFormat::Rewarded, false);
    offerButton->Press();
    EXPECT_EQ(confirmButton->onClick.listenerCount(), 1u);
    confirmButton->Press();  // no ad ready: nothing happens
    EXPECT_EQ(confirmButton->onClick.listenerCount(), 0u);
    EXPECT_EQ(confirmButton->onClick.entries().size(), 1u);  // the scene's close stays
    // An ad is ready now, but further presses do nothing until the bonus button is pressed again.
    ads.sdk().SetReady(AdFormat::Rewarded, true);
    // An ad is ready, yet with no listener armed this press shows none, and the Reward below has
    // nothing to pay.
    confirmButton->Press();
    ads.sdk().Reward();
    ads.Step();
    EXPECT_EQ(ads.sdk().showCount(AdFormat::Rewarded), 0u);
    EXPECT_FALSE(bonus->isRunning());
    // Setting the panel up again arms one confirm.
    offerButton->Press();
    // A second press replaces the waiting listener instead of adding one. If they piled up, a
    // single confirm would ask for the ad twice.
    offerButton->Press();
    EXPECT_EQ(confirmButton->onClick.listenerCount(), 1u);
    confirmButton->Press();
    ads.sdk().Reward();
    ads.Step();
    EXPECT_EQ(ads.sdk().showCount(AdFormat::Rewarded), 1u);
    EXPECT_TRUE(bonus->isRunning());
}

// Closing the ad early leaves the offer where it was: no switch of look, no slide, no extra speed.
TEST_F(RewardedBonusTest, AdClosedBeforeTheRewardDoesNotStartTheBonus) {
    Build();
    PlacePlayer(0.0f);
    const float normal = move->mSpeed;
    PressAndConfirm(false);
    ads.tw().StepSeconds(1.0);
    EXPECT_FALSE(bonus->isRunning());
    EXPECT_FLOAT_EQ(move->mSpeed, normal);
    EXPECT_TRUE(OfferLook());
    EXPECT_FLOAT_EQ(X(), 120.0f);
}

// With 0.1 s the end of the bonus arrives before the first slide out is over, so two slides out
// overlap. Each still performs its own change of look when it ends, first to running and then to
// the offer. The order matters: the offer look must come last, or the button would stay in the
// running look with no bonus.
TEST_F(RewardedBonusTest, DurationBelowTheSlideEndsTheBonusDuringTheFirstSlideOut) {
    Build(0.1f);
    PlacePlayer(0.0f);
    // Lets the button reach 120 first, so the slide out has its full way to go and is still under
    // way 0.12 s later.
    ads.tw().StepSeconds(0.3);
    PressAndConfirm();
    ads.tw().StepSeconds(0.12);
    EXPECT_FALSE(bonus->isRunning());  // ended while the first slide-out still runs
    EXPECT_GT(X(), -200.0f);
    // The first slide-out ends: the running look, but no slide to disabledInScreenX.
    while (!RunningLook()) ads.Step();
    EXPECT_LT(X(), 90.0f);
    // The end-of-bonus slide-out ends: the offer look, sliding in (the player is inside).
    while (!OfferLook()) ads.Step();
    ads.tw().StepSeconds(0.3);
    EXPECT_FLOAT_EQ(X(), 120.0f);
}

// A reward during a running bonus sets the countdown back to the full duration rather than adding
// to it: with 4 s left, it becomes 10 s and not 14 s.
TEST_F(RewardedBonusTest, SecondRewardRestartsTheCountdownAndActivatesAgain) {
    Build(10.0f);
    PlacePlayer(0.0f);
    int activations = 0;
    bonus->onActivate.AddListener([&] { ++activations; });
    PressAndConfirm();
    ads.tw().StepSeconds(6.0);
    EXPECT_NEAR(bonus->timeLeft(), 4.0f, 0.05f);
    LoadRewarded();
    bonus->Action();  // the scene could let the running button be pressed: Action does not check
    confirmButton->Press();
    ads.sdk().Reward();
    ads.sdk().Close(AdFormat::Rewarded);
    ads.Step();
    EXPECT_EQ(activations, 2);
    EXPECT_NEAR(bonus->timeLeft(), 10.0f, 0.05f);
    // Activating twice does not multiply twice: the speed is 5 * 1.7 = 8.5 again, not 8.5 * 1.7.
    EXPECT_FLOAT_EQ(move->mSpeed, move->bonusSpeed());
    // The first countdown would have ended 4 s after the second reward. Still running after 9 s
    // shows that only the new one counts, and 1.1 s more passes its end.
    ads.tw().StepSeconds(9.0);
    EXPECT_TRUE(bonus->isRunning());
    ads.tw().StepSeconds(1.1);
    EXPECT_FALSE(bonus->isRunning());
}

// A speed upgrade bought while the bonus runs replaces the current speed by the upgraded normal
// speed, which is what is saved; the end of the bonus keeps it.
TEST_F(RewardedBonusTest, SpeedUpgradeDuringTheBonusSavesTheUpgradedNormalSpeed) {
    Build(5.0f);
    PlacePlayer(0.0f);
    PressAndConfirm();
    ASSERT_FLOAT_EQ(move->mSpeed, 8.5f);  // 5 * 1.7
    move->ChangeMaxSpeed();               // no "LevelSpeed" yet: +2
    // The +2 is added to the normal speed of 5. Taken from the boosted 8.5 it would give 10.5, and
    // the boost would be saved for good.
    EXPECT_FLOAT_EQ(move->mSpeed, 7.0f);
    EXPECT_FLOAT_EQ(ads.tw().store().Get(game::keys::kSpeed), 7.0f);
    // The extra speed follows the new normal speed: 7 * 1.7 = 11.9.
    EXPECT_FLOAT_EQ(move->bonusSpeed(), 11.9f);
    ads.tw().StepSeconds(5.1);
    EXPECT_FALSE(bonus->isRunning());
    // Switching the extra speed off must restore the upgraded 7, not the 5 that held when the
    // bonus began.
    EXPECT_FLOAT_EQ(move->mSpeed, 7.0f);
    EXPECT_FLOAT_EQ(ads.tw().store().Get(game::keys::kSpeed), 7.0f);
}

TEST_F(RewardedBonusTest, TapOnTheBackdropClosesThePanelAndTapsOnThePanelDoNot) {
    Build();
    offerButton->Press();
    // Long enough for the opening pop to finish, so the scale can be compared with exactly 1.
    ads.tw().StepSeconds(0.6);
    platform::GameObject& panel = confirmation->panel->gameObject();
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(1.0f));
    // The first member is the object that was hit. The panel itself is not the backdrop, so it
    // stays open.
    confirmation->OnTap({&panel, {540, 960}});
    ads.tw().StepSeconds(0.6);
    EXPECT_TRUE(panel.activeSelf());
    confirmation->OnTap({&confirmation->gameObject(), {10, 10}});
    // The backdrop stops taking clicks at once, while the panel stays active until its closing pop
    // has ended.
    EXPECT_FALSE(confirmation->pointerClickImage->enabled());
    ads.tw().StepSeconds(0.6);
    EXPECT_FALSE(panel.activeSelf());
    // Closed and quickly opened again: the closing pop does not hide the reopened panel.
    offerButton->Press();
    ads.tw().StepSeconds(0.2);
    confirmation->Toggle(false);
    ads.tw().StepSeconds(0.2);
    offerButton->Press();
    // Runs past the moment when the interrupted close would have hidden the panel.
    ads.tw().StepSeconds(0.6);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(1.0f));
}

// One press does two independent things: the scene's call closes the panel and the listener leads
// to the reward, so neither may cancel the other.
TEST_F(RewardedBonusTest, ConfirmClosesThePanelThroughTheSceneBinding) {
    Build();
    PlacePlayer(0.0f);
    PressAndConfirm();
    ads.tw().StepSeconds(0.6);
    EXPECT_FALSE(confirmation->panel->gameObject().activeSelf());
    EXPECT_TRUE(bonus->isRunning());
}

}  // namespace
