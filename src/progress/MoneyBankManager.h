#pragma once
// MoneyBankManager: the player's money, one per level scene. Every change is saved under
// "Money" at once and shown in the counter in the short money form (12345 shows as 12.34K).
// Balances saturate at the ends of the 32-bit range instead of wrapping round. Purchases test
// the balance before paying, so the game itself never takes it below 0.

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class ComponentRegistry;
class Text;
}  // namespace platform

namespace game {

class AddMoneyAnimation;

class MoneyBankManager : public platform::Component {
public:
    int startMoneys = 0;                  // the balance when nothing is saved
    platform::Ref<platform::Text> moneyText;  // the counter
    int money = 0;                        // the balance; kept within the 32-bit range

    // Finds the scene's icon animation.
    void Awake() override;
    void Start() override;

    // Loads the saved balance (or startMoneys) and shows it; writes nothing.
    void CheckMoneyStart();
    // True when the balance is at least `_money`.
    bool CheckMoney(int _money) const;
    // Pays `_price`; callers test the balance first.
    void Pay(int _price);
    void AddMoney(int _comeMoney);
    // Adds and saves at once; the counter counts up over 0.5 s and icons fly in from
    // `screenOrigin` (screen pixels).
    void AddMoneyAnimated(int _comeMoney, glm::vec2 screenOrigin);

    // The short money form: 4 to 6 digits as "1.23K" / "12.34K" / "123.45K" (cut, not rounded),
    // every other amount as plain digits.
    static std::string FormatMoney(std::uint64_t money);
    // What the adds have brought in since the scene started (payments not taken off; not saved).
    long long earnedInScene() const { return earnedInScene_; }

private:
    void SetBalance(long long value);
    void Show(int value);

    platform::Ref<AddMoneyAnimation> addMoneyAnimation;
    long long earnedInScene_ = 0;
};

void RegisterMoneyBankManager(platform::ComponentRegistry& r);

}  // namespace game
