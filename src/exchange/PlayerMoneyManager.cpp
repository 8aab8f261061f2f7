/*
 * Empties a money stack onto the vehicle. HandOverAll does the banking and saving up front, so the
 * jumps started here are only for show and cutting one short costs no money.
 */
#include "exchange/PlayerMoneyManager.h"

#include "exchange/MoneySpawn.h"
#include "feedback/SoundPlay.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/world/World.h"

namespace game {

namespace {
constexpr float kJumpPower = 1.0f;
constexpr int kJumps = 1;
constexpr float kJumpSeconds = 0.75f;
}  // namespace

void PlayerMoneyManager::GetMoney(MoneySpawn& _money) {
    // Without this return an empty stack would still play both sounds.
    if (_money.moneys.empty()) return;
    platform::Transform* parent = moneyParents ? &moneyParents->transform() : &transform();
    for (const auto& bill : _money.HandOverAll()) {
        if (!bill) continue;
        bill->transform().SetParent(parent, true);
        world()
            .tweens()
            .LocalJump(bill->transform(), glm::vec3(0.0f), kJumpPower, kJumps, kJumpSeconds, false)
            .OnComplete([bill] {
                // Each bill destroys itself on landing; the captured Ref is tested in case it went
                // earlier.
                if (bill) bill->scene().Destroy(*bill);
            });
    }
    if (!sound) return;
    sound->PlayCollect();
    sound->PlayCoin();
}

void RegisterPlayerMoneyManager(platform::ComponentRegistry& r) {
    r.Register<PlayerMoneyManager>("PlayerMoneyManager")
        .Required("moneyParents", &PlayerMoneyManager::moneyParents)
        .Field("sound", &PlayerMoneyManager::sound);
}

}  // namespace game
