#pragma once
// RewardedBonusController: one timed bonus button at the side of the screen. It slides in
// (anchored x to `buttonInScreenX`, 0.25 s) while the player is inside the play area and out
// (to `offScreenX`) when the player leaves. Pressed, it opens the confirmation panel; once the
// rewarded ad's reward is earned the bonus runs for `bonusDuration` seconds: `onActivate` is
// invoked, the button slides out, switches to its running look and slides to
// `disabledInScreenX`, showing the time left as "mm:ss". When the time is up `onDeactivate` is
// invoked and the button slides out, back to its offer look, and in again if the player is
// inside. The play-area slides are ignored while the bonus runs; a second reward restarts the
// countdown and invokes `onActivate` again. Only the anchored x is ever tweened. Below the ad
// grace level (or with no ad facade) no rewarded ad can be shown, so the button never slides in.
//
// Needs the scene's PlayAreaChecker, RewardedConfirmation and AdsManager.

#include <string>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class AdsManager;
class PlayAreaChecker;
class RewardedConfirmation;

class RewardedBonusController : public platform::Component {
public:
    static constexpr float kSlideSeconds = 0.25f;

    platform::Ref<platform::GameObject> enabledHolder;    // the offer look
    platform::Ref<platform::GameObject> disasbledHolder;  // the running look
    platform::Ref<platform::Text> timerText;              // the time left while running
    float bonusDuration = 60.0f;                          // seconds of one activation
    float offScreenX = -200.0f;                           // anchored x out of sight
    float buttonInScreenX = 120.0f;                       // anchored x of the offer
    float disabledInScreenX = 100.0f;                     // anchored x while running
    std::string details;                                  // the confirmation panel's picture
    platform::CallbackList onActivate;
    platform::CallbackList onDeactivate;

    // Puts the button out of sight and finds the play area, the panel and the ad facade.
    void Awake() override;
    // The bonus countdown.
    void Update() override;
    void OnDestroy() override;

    // Bound to the bonus button's press: opens the confirmation panel for this bonus.
    void Action();

    bool isRunning() const { return isUsed; }
    float timeLeft() const { return timer; }

    // The countdown text for `seconds` left: "01:30" for 90.5, "00:00" at or below 0.
    static std::string FormatTime(float seconds);

private:
    void Activate();
    void Deactivate();
    void UpdateTimerText();
    // Whether this scene can show the rewarded ad the bonus needs.
    bool Offered() const;
    void HandlePlayerEnterPlayArea();
    void HandlePlayerExitPlayArea();
    platform::Tween ShowTween(float inScreenX);
    platform::Tween HideTween();
    void ToggleButton(bool toggle);

    platform::Ref<platform::RectTransform> rectTransform;
    platform::Ref<PlayAreaChecker> playAreaChecker;
    platform::Ref<RewardedConfirmation> confirmation;
    platform::Ref<AdsManager> adsManager;
    float timer = 0.0f;
    bool isUsed = false;
};

void RegisterRewardedBonusController(platform::ComponentRegistry& r);

}  // namespace game
