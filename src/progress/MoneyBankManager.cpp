/*
 * Keeps a money balance, saves it when it changes and shows it in a text. Start loads the balance;
 * after that, payments and adds go through SetBalance, which clamps and stores it, while Show
 * formats it for the counter. In the animated add the balance is final at once and the text counts
 * up behind it.
 */
#include "progress/MoneyBankManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/store/ProgressStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "platform/world/World.h"
#include "progress/AddMoneyAnimation.h"
#include "progress/StoreKeys.h"

namespace game {

namespace {
constexpr float kCountUpSeconds = 0.5f;
}  // namespace

void MoneyBankManager::Awake() { addMoneyAnimation = scene().FindObjectOfType<AddMoneyAnimation>(); }

void MoneyBankManager::Start() { CheckMoneyStart(); }

void MoneyBankManager::CheckMoneyStart() {
    // The range starts at 0, so a negative saved balance reads as absent and startMoneys takes its
    // place.
    const std::optional<int> saved = keys::ReadSaved(world().store(), keys::kMoney, 0, std::numeric_limits<int>::max(),
                                                     world().log(), "MoneyBankManager on \"" + gameObject().name() + "\"");
    money = saved ? *saved : startMoneys;
    Show(money);
}

bool MoneyBankManager::CheckMoney(int _money) const { return money >= _money; }

void MoneyBankManager::Pay(int _price) {
    SetBalance(static_cast<long long>(money) - _price);
    Show(money);
}

void MoneyBankManager::AddMoney(int _comeMoney) {
    // Negative amounts lower the balance but not this total, which also counts the full amount
    // when the balance saturates.
    if (_comeMoney > 0) earnedInScene_ += _comeMoney;
    // Widened before the sum, so the clamp sees the true result: 2147483647 plus 10 is 2147483657
    // here and is stored as 2147483647. In int the addition would overflow.
    SetBalance(static_cast<long long>(money) + _comeMoney);
    Show(money);
}

void MoneyBankManager::AddMoneyAnimated(int _comeMoney, glm::vec2 screenOrigin) {
    // Read before SetBalance changes money, as the tween needs the old value as its start.
    const int old = money;
    if (_comeMoney > 0) earnedInScene_ += _comeMoney;
    SetBalance(static_cast<long long>(money) + _comeMoney);
    world().tweens().Value(*this, old, money, kCountUpSeconds, [self = platform::Ref(this)](int value) {
        if (self) self->Show(value);
    });
    if (addMoneyAnimation) addMoneyAnimation->Animate(screenOrigin);
}

std::string MoneyBankManager::FormatMoney(std::uint64_t money) {
    const std::string digits = std::to_string(money);
    if (digits.size() < 4 || digits.size() > 6) return digits;
    // For 12345 lead is 2, giving "12" + "." + "34" + "K"; the last digit is dropped, so 999999
    // shows as 999.99K.
    const size_t lead = digits.size() - 3;
    return digits.substr(0, lead) + "." + digits.substr(lead, 2) + "K";
}

void MoneyBankManager::SetBalance(long long value) {
    constexpr long long kMax = std::numeric_limits<int>::max();
    constexpr long long kMin = std::numeric_limits<int>::min();
    money = static_cast<int>(std::clamp(value, kMin, kMax));
    world().store().Set(keys::kMoney, money);
}

void MoneyBankManager::Show(int value) {
    if (!moneyText) return;
    // A balance below 0 shows as 0; cast to unsigned as it is, -1 would print as a 20-digit
    // number.
    moneyText->SetText(FormatMoney(static_cast<std::uint64_t>(std::max(value, 0))));
}

void RegisterMoneyBankManager(platform::ComponentRegistry& r) {
    r.Register<MoneyBankManager>("MoneyBankManager")
        .Field("startMoneys", &MoneyBankManager::startMoneys)
        .Required("moneyText", &MoneyBankManager::moneyText)
        .Field("money", &MoneyBankManager::money)
        .Method("Pay", &MoneyBankManager::Pay)
        .Method("AddMoney", &MoneyBankManager::AddMoney);
}

}  // namespace game
