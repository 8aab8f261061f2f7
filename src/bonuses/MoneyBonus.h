#pragma once
// MoneyBonus: a button that drifts down the screen while the interstitial countdown is in one
// of two windows (strictly between 15 and 30 s, or between 60 and 75 s). It sinks to an
// anchored y of -950 over 30 s while swaying sideways in 8 s legs, then shrinks away in 1 s.
// Pressed, it offers a rewarded ad; once the reward is earned a random amount of `bonusList`
// flies into the bank from the button and the button is withdrawn. Below the ad grace level no
// rewarded ad can be shown, so the button never comes out there.
//
// While offered the window is not looked at, so the button stays out for its full 31 s. The
// anchored position is never reset: a later appearance starts where the previous one ended,
// and a reward paid during the shrink leaves the reduced scale (only a finished shrink puts
// `initialScale` back).

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class GameObject;
class RectTransform;
}  // namespace platform

namespace game {

class AdsManager;
class MoneyBankManager;

class MoneyBonus : public platform::Component {
public:
    static constexpr double kFirstWindowLow = 15.0, kFirstWindowHigh = 30.0;
    static constexpr double kSecondWindowLow = 60.0, kSecondWindowHigh = 75.0;
    static constexpr float kBottomY = -950.0f;      // anchored y at the end of the sink
    static constexpr float kSinkSeconds = 30.0f;
    static constexpr float kShrinkSeconds = 1.0f;
    static constexpr float kSwayHalfWidth = 500.0f;  // sway targets lie in [-500, 500]
    static constexpr float kSwaySeconds = 8.0f;

    platform::Ref<platform::GameObject> button;  // a UI element with a rect transform
    std::vector<int> bonusList;                  // the possible amounts; not empty

    // Finds the scene's ad facade and bank.
    void Awake() override;
    // Captures the button's scale.
    void Start() override;
    // The offer check.
    void Update() override;

    // Bound to the button's press: offers a rewarded ad.
    void RewardMoney();

    bool isOffered() const { return isBonusOn; }
    // Whether `t` (seconds to the next interstitial) lies inside an offer window.
    static bool InWindow(double t);

private:
    int GetRandomBonus();
    void ToggleBonus(bool toggle);
    void AnimateButton();
    void AnimateButtonToBottom();
    void AnimateButtonToSides();
    void PayReward();
    platform::RectTransform* ButtonRect() const;

    platform::Ref<AdsManager> adsManager;
    platform::Ref<MoneyBankManager> moneyBankManager;
    bool isBonusOn = false;
    glm::vec3 initialScale{1.0f};
};

void RegisterMoneyBonus(platform::ComponentRegistry& r);

}  // namespace game
