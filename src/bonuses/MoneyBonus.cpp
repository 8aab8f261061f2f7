/*
 * Offers a money button while the ad countdown is inside set ranges and pays a random amount for a
 * watched ad. Update starts the offer through ToggleBonus, which shows the button and starts two
 * independent tween chains, a sink and a sway. The offer ends when the sink's chain runs out or
 * PayReward is called; both go back through ToggleBonus, so isBonusOn and the button's active
 * state change together.
 */
#include "bonuses/MoneyBonus.h"

#include "ads/AdsManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiTweens.h"
#include "progress/MoneyBankManager.h"

namespace game {

bool MoneyBonus::InWindow(double t) {
    return (t > kFirstWindowLow && t < kFirstWindowHigh) || (t > kSecondWindowLow && t < kSecondWindowHigh);
}

void MoneyBonus::Awake() {
    adsManager = scene().FindObjectOfType<AdsManager>();
    moneyBankManager = scene().FindObjectOfType<MoneyBankManager>();
}

// Taken before any shrink can run, so that the end of the shrink has the original scale to
// restore.
void MoneyBonus::Start() { initialScale = button->transform().localScale(); }

void MoneyBonus::Update() {
    if (isBonusOn || !adsManager) return;
    ToggleBonus(!adsManager->InGrace() && InWindow(adsManager->GetInterstitialAdTime()));
}

void MoneyBonus::RewardMoney() {
    if (!adsManager) return;
    // The reward comes through a callback that may find this component gone, hence the Ref tested
    // inside it.
    adsManager->ShowRewardAd([self = platform::Ref(this)] {
        if (self) self->PayReward();
    });
}

void MoneyBonus::PayReward() {
    platform::StoreOperation reward(world().store());
    ToggleBonus(false);
    const int amount = GetRandomBonus();
    // Withdrawing only deactivates the button, so its position can still be read as the start of
    // the flight.
    const glm::vec3 p = button->transform().position();
    if (moneyBankManager) moneyBankManager->AddMoneyAnimated(amount, glm::vec2(p.x, p.y));
}

int MoneyBonus::GetRandomBonus() {
    // Relies on bonusList not being empty, which the check at registration enforces.
    const int index = world().random().Range(0, static_cast<int>(bonusList.size()));
    return bonusList[static_cast<size_t>(index)];
}

void MoneyBonus::ToggleBonus(bool toggle) {
    // Withdrawn already (every frame outside the windows): nothing to change.
    if (!toggle && !isBonusOn && !button->activeSelf()) return;
    if (button->activeSelf() != toggle) button->SetActive(toggle);
    // While this is set Update returns early, so the sink and sway are started once per offer.
    isBonusOn = toggle;
    if (toggle) AnimateButton();
    else world().tweens().KillTweensOf(button->transform());
}

void MoneyBonus::AnimateButton() {
    AnimateButtonToBottom();
    AnimateButtonToSides();
}

void MoneyBonus::AnimateButtonToBottom() {
    platform::RectTransform* rect = ButtonRect();
    if (!rect) return;
    platform::AnchorPosY(*rect, kBottomY, kSinkSeconds)
        .SetEase(platform::Ease::InOutSine)
        .OnComplete([self = platform::Ref(this)] {
            if (!self || !self->button) return;
            self->world()
                .tweens()
                .Scale(self->button->transform(), glm::vec3(0.0f), kShrinkSeconds)
                .OnComplete([self] {
                    if (!self || !self->button) return;
                    // Hidden first, then rescaled, so the button is not seen jumping back to full
                    // size.
                    self->ToggleBonus(false);
                    self->button->transform().SetLocalScale(self->initialScale);
                });
        });
}

void MoneyBonus::AnimateButtonToSides() {
    platform::RectTransform* rect = ButtonRect();
    if (!rect) return;
    // The target is an absolute anchored x, not a step, and every leg takes the same time: from
    // 400 to -300 it covers 700 units in 8 s, from 400 to 350 only 50.
    const float x = world().random().Range(-kSwayHalfWidth, kSwayHalfWidth);
    platform::AnchorPosX(*rect, x, kSwaySeconds)
        .SetEase(platform::Ease::InOutSine)
        .OnComplete([self = platform::Ref(this)] {
            if (self) self->AnimateButtonToSides();
        });
}

platform::RectTransform* MoneyBonus::ButtonRect() const { return platform::RectOf(*button); }

void RegisterMoneyBonus(platform::ComponentRegistry& r) {
    r.Register<MoneyBonus>("MoneyBonus")
        .Required("button", &MoneyBonus::button)
        .Field("bonusList", &MoneyBonus::bonusList)
        .Check([](const MoneyBonus& b) -> std::optional<platform::FieldFault> {
            if (b.bonusList.empty()) return platform::FieldFault{"bonusList", "needs at least one amount"};
            if (b.button && !platform::RectOf(*b.button))
                return platform::FieldFault{"button", "must be a UI element with a rect transform"};
            return std::nullopt;
        })
        .Method("RewardMoney", &MoneyBonus::RewardMoney);
}

}  // namespace game
