/*
 * Slides a bonus button in and out with the player's presence in the play area and runs the timed
 * bonus it grants. A press goes from Action through the confirmation and the rewarded ad to
 * Activate, which starts the timer; Update counts it down and calls Deactivate at zero. isUsed
 * divides the two phases: while it is set, entering or leaving the area does not move the button.
 */
#include "bonuses/RewardedBonusController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/AdsManager.h"
#include "bonuses/PlayAreaChecker.h"
#include "bonuses/RewardedConfirmation.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace game {

void RewardedBonusController::Awake() {
    rectTransform = platform::RectOf(gameObject());
    // Starts off screen, so the button stays out of view until the player enters the area.
    if (rectTransform) rectTransform->SetAnchoredPositionX(offScreenX);
    playAreaChecker = scene().FindObjectOfType<PlayAreaChecker>();
    if (playAreaChecker) {
        platform::Ref<RewardedBonusController> self(this);
        playAreaChecker->OnPlayerEnter.AddListener([self] {
            if (self) self->HandlePlayerEnterPlayArea();
        });
        playAreaChecker->OnPlayerExit.AddListener([self] {
            if (self) self->HandlePlayerExitPlayArea();
        });
    }
    confirmation = scene().FindObjectOfType<RewardedConfirmation>();
    adsManager = scene().FindObjectOfType<AdsManager>();
}

void RewardedBonusController::Update() {
    if (!isUsed) return;
    timer -= world().time().deltaTime;
    UpdateTimerText();
    // Deactivate clears isUsed, so this fires once per bonus.
    if (timer <= 0.0f) Deactivate();
}

void RewardedBonusController::OnDestroy() {
    // Stops a running slide from writing to a rect whose owner is going away.
    if (platform::RectTransform* rect = rectTransform.Get()) world().tweens().KillTweensOf(*rect);
}

void RewardedBonusController::Action() {
    if (!confirmation) return;
    platform::Ref<RewardedBonusController> self(this);
    // Nothing is granted here: Activate runs only from the inner callback, once the ad has paid
    // out. Both callbacks test self again because the controller may be gone by then.
    confirmation->Setup(true, details, [self] {
        if (!self || !self->adsManager) return;
        self->adsManager->ShowRewardAd([self] {
            if (self) self->Activate();
        });
    });
}

void RewardedBonusController::Activate() {
    isUsed = true;
    timer = bonusDuration;
    onActivate.Invoke();
    platform::Ref<RewardedBonusController> self(this);
    HideTween().OnComplete([self] {
        if (!self) return;
        // The look is swapped at the end of the slide out, while the button is off screen.
        self->ToggleButton(false);
        // Checked again because a bonus shorter than the slide may have run out meanwhile; the
        // countdown must not then slide in.
        if (self->isUsed) self->ShowTween(self->disabledInScreenX);
    });
}

void RewardedBonusController::Deactivate() {
    isUsed = false;
    onDeactivate.Invoke();
    platform::Ref<RewardedBonusController> self(this);
    HideTween().OnComplete([self] {
        if (!self) return;
        self->ToggleButton(true);
        // Read when the slide ends, not when the bonus does, so a player who left in between does
        // not get the button back.
        if (self->Offered() && self->playAreaChecker && self->playAreaChecker->IsPlayerInside())
            self->ShowTween(self->buttonInScreenX);
    });
}

// Rounds down to whole seconds: 125.7 gives 2 minutes and 5 seconds, "02:05". Minutes do not roll
// over into hours, so 3600 gives "60:00". The clamps matter on the last frame, when Update writes
// the text before testing for the end: -0.02 would floor to -1 and shows "00:00" instead.
std::string RewardedBonusController::FormatTime(float seconds) {
    const int minutes = std::max(0, static_cast<int>(std::floor(seconds / 60.0f)));
    const int rest = std::max(0, static_cast<int>(std::floor(std::fmod(seconds, 60.0f))));
    char text[24];  // room for two whole ints: the compiler cannot see that rest < 60
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
    return text;
}

void RewardedBonusController::UpdateTimerText() {
    if (timerText) timerText->SetText(FormatTime(timer));
}

// Without an ads manager there is no offer, as no ad could be shown to earn it.
bool RewardedBonusController::Offered() const { return adsManager && !adsManager->InGrace(); }

void RewardedBonusController::HandlePlayerEnterPlayArea() {
    if (!isUsed && Offered()) ShowTween(buttonInScreenX);
}

void RewardedBonusController::HandlePlayerExitPlayArea() {
    // During a bonus the exit is ignored, so the countdown stays in view outside the area.
    if (!isUsed) HideTween();
}

platform::Tween RewardedBonusController::ShowTween(float inScreenX) {
    if (!rectTransform) return {};
    return platform::AnchorPosX(*rectTransform, inScreenX, kSlideSeconds);
}

platform::Tween RewardedBonusController::HideTween() { return ShowTween(offScreenX); }

// The two holders get opposite states, so one look replaces the other.
void RewardedBonusController::ToggleButton(bool toggle) {
    if (enabledHolder) enabledHolder->SetActive(toggle);
    if (disasbledHolder) disasbledHolder->SetActive(!toggle);
}

void RegisterRewardedBonusController(platform::ComponentRegistry& r) {
    r.Register<RewardedBonusController>("RewardedBonusController")
        .Required("enabledHolder", &RewardedBonusController::enabledHolder)
        .Required("disasbledHolder", &RewardedBonusController::disasbledHolder)
        .Required("timerText", &RewardedBonusController::timerText)
        .Field("bonusDuration", &RewardedBonusController::bonusDuration)
        .Field("offScreenX", &RewardedBonusController::offScreenX)
        .Field("buttonInScreenX", &RewardedBonusController::buttonInScreenX)
        .Field("disabledInScreenX", &RewardedBonusController::disabledInScreenX)
        .Field("details", &RewardedBonusController::details)
        .Field("onActivate", &RewardedBonusController::onActivate)
        .Field("onDeactivate", &RewardedBonusController::onDeactivate)
        .Check([](const RewardedBonusController& c) -> std::optional<platform::FieldFault> {
            if (!platform::RectOf(c.gameObject()))
                return platform::FieldFault{"rect", "the bonus button must be a UI element with a rect transform"};
            return std::nullopt;
        })
        .Method("Action", &RewardedBonusController::Action);
}

}  // namespace game
