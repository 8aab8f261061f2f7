/*
 * Plays bursts of icons that fly from a screen point to a destination transform. An icon cycles
 * through a deque: Launch takes it from the front, shows it and starts a tween, and the tween's
 * completion hands it to Land, which hides it and puts it at the back. Awake has to fill the deque
 * first, since a launch that finds it empty does nothing.
 */
#include "progress/AddMoneyAnimation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/world/World.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"

namespace game {

namespace {
constexpr float kLaunchInterval = 0.1f;
constexpr float kFlightSeconds = 0.5f;
}  // namespace

void AddMoneyAnimation::Awake() {
    for (const auto& icon : moneyImages) {
        if (!icon) continue;
        icon->gameObject().SetActive(false);
        moneyPool.push_back(icon);
    }
}

void AddMoneyAnimation::Animate(glm::vec2 screenOrigin) { StartRoutine(AnimateRoutine(screenOrigin)); }

platform::Routine AddMoneyAnimation::AnimateRoutine(glm::vec2 screenOrigin) {
    // Counts the full list and not the pool, so a burst over 8 icons takes about 0.8 s even while
    // some are still in flight.
    const size_t n = moneyImages.size();
    for (size_t i = 0; i < n; ++i) {
        // The wait comes before the launch, so the first icon leaves 0.1 s after the request.
        co_await platform::WaitSeconds{kLaunchInterval};
        Launch(screenOrigin);
    }
}

void AddMoneyAnimation::Launch(glm::vec2 screenOrigin) {
    // Drop icons destroyed since they were queued; an empty pool skips this launch.
    while (!moneyPool.empty() && !moneyPool.front()) moneyPool.pop_front();
    if (moneyPool.empty() || !moneyDestination) return;
    platform::Ref<platform::Image> icon = moneyPool.front();
    moneyPool.pop_front();
    platform::Transform& t = icon->transform();
    t.SetPosition(glm::vec3(screenOrigin, 0.0f));
    icon->gameObject().SetActive(true);
    world()
        .tweens()
        .Move(t, moneyDestination->position(), kFlightSeconds)
        .SetEase(platform::Ease::OutQuad)
        .OnComplete([self = platform::Ref(this), icon] {
            if (self) self->Land(icon);
        });
}

void AddMoneyAnimation::Land(const platform::Ref<platform::Image>& icon) {
    // An icon destroyed in flight does not go back, so the pool stays one smaller.
    if (!icon) return;
    icon->gameObject().SetActive(false);
    moneyPool.push_back(icon);
}

void RegisterAddMoneyAnimation(platform::ComponentRegistry& r) {
    r.Register<AddMoneyAnimation>("AddMoneyAnimation")
        .Required("moneyDestination", &AddMoneyAnimation::moneyDestination)
        .Field("moneyImages", &AddMoneyAnimation::moneyImages);
}

}  // namespace game
