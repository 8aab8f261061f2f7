/*
 * Opens and closes a scaling pop-up and arms its confirm button with a callback that runs once.
 * Setup goes through Toggle, which switches tap catching at once and leaves the visible change to
 * Pop's tween, then swaps the picture and the button's listener. OnTap closes through the same
 * Toggle, so tap catching and panel change together.
 */
#include "bonuses/RewardedConfirmation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/world/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

void RewardedConfirmation::Awake() { CatchTaps(false); }

void RewardedConfirmation::CatchTaps(bool catchTaps) {
    if (pointerClickImage) pointerClickImage->SetEnabled(catchTaps);
    // An enabled tap handler is a tap target by itself: over the whole screen it would take
    // every tap while the panel is closed.
    SetEnabled(catchTaps);
}

void RewardedConfirmation::Setup(bool toggle, const std::string& details, std::function<void()> onConfirm) {
    Toggle(toggle);
    if (detailsImage) detailsImage->SetSprite(details);
    if (!confirmationButton) return;
    // Drops the confirm of an earlier Setup that was closed without a press; otherwise one press
    // would run both callbacks.
    confirmationButton->onClick.RemoveAllListeners();
    confirmationButton->onClick.AddListener(
        [button = confirmationButton, confirm = std::move(onConfirm)] {
            if (confirm) confirm();
            if (button) button->onClick.RemoveAllListeners();
        });
}

void RewardedConfirmation::Toggle(bool toggle) {
    CatchTaps(toggle);
    Pop(toggle);
}

void RewardedConfirmation::Pop(bool open) {
    if (!panel) return;
    platform::TweenManager& tweens = world().tweens();
    // A pop still running (a quick close and reopen) must not hide the panel afterwards.
    tweens.KillTweensOf(*panel);
    if (open) {
        // The scale is zeroed before activation so the panel never shows at its old size; a reopen
        // during a close also restarts from zero.
        panel->SetLocalScale(glm::vec3(0.0f));
        panel->gameObject().SetActive(true);
        tweens.Scale(*panel, glm::vec3(1.0f), kPopSeconds).SetEase(platform::Ease::OutBack);
        return;
    }
    tweens.Scale(*panel, glm::vec3(0.0f), kPopSeconds)
        .SetEase(platform::Ease::InBack)
        .OnComplete([target = panel] {
            // The panel stays active until the shrink ends, and the Ref is tested because the
            // panel may be gone by then.
            if (target) target->gameObject().SetActive(false);
        });
}

void RewardedConfirmation::OnTap(const platform::TapEvent& tap) {
    if (tap.hit == &gameObject()) Toggle(false);
}

void RegisterRewardedConfirmation(platform::ComponentRegistry& r) {
    r.Register<RewardedConfirmation>("RewardedConfirmation")
        .Required("panel", &RewardedConfirmation::panel)
        .Required("confirmationButton", &RewardedConfirmation::confirmationButton)
        .Required("detailsImage", &RewardedConfirmation::detailsImage)
        .Required("pointerClickImage", &RewardedConfirmation::pointerClickImage)
        .Method("Toggle", &RewardedConfirmation::Toggle);
}

}  // namespace game
