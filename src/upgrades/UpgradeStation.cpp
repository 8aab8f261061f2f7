#include "upgrades/UpgradeStation.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "feedback/SoundPlay.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Text.h"
#include "progress/MoneyBankManager.h"

namespace game {

namespace {
constexpr char kLevelPrefix[] = "Lvl.";
constexpr char kMaxLabel[] = "MAX";
constexpr size_t kButtons = 2;

void SetLabel(platform::Text* label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void UpgradeStation::Awake() { adsManager = scene().FindObjectOfType<AdsManager>(); }

void UpgradeStation::Start() {
    const platform::ProgressStore& store = world().store();
    const StationKeys keys = Keys();
    if (store.HasKey(keys.stat)) price = store.Get(keys.price, price);
    money = scene().FindObjectOfType<MoneyBankManager>();
    LoadStat();
    ShowMoneyText();
}

void UpgradeStation::CheckIfHaveMoney() {
    if (isMax) {
        ShowButton(kBuyButton, false);
        ShowButton(kRewardedButton, false);
        return;
    }
    const bool buy = (money && money->CheckMoney(price)) || levelCount == 1;
    ShowButton(kBuyButton, buy);
    ShowButton(kRewardedButton, !buy);
    isAdsButton = !buy;
}

void UpgradeStation::ActionButton() {
    if (isAdsButton)
        RewardedBTN();
    else
        BuyButton();
}

void UpgradeStation::BuyButton() {
    if (price > 0 && money && money->CheckMoney(price) && CanGrow()) {
        platform::ProgressStore& store = world().store();
        const StationKeys keys = Keys();
        money->Pay(price);
        price += addPrice;
        store.Set(keys.price, price);
        ++levelCount;
        store.Set(keys.level, levelCount);
        Grow();
        if (sound) sound->PlayOpen();
    }
    ShowMoneyText();
    ResetButton();
}

void UpgradeStation::RewardedBTN() {
    if (!CanGrow() || !adsManager) return;
    adsManager->ShowRewardAd([self = platform::Ref<UpgradeStation>(this)] {
        if (self) self->Rewarded();
    });
}

void UpgradeStation::Rewarded() {
    ++levelCount;
    world().store().Set(Keys().level, levelCount);
    Grow();
    ShowMoneyText();
    ResetButton();
}

void UpgradeStation::ShowMoneyText() {
    platform::Text* label = LevelLabel();
    if (!CanGrow()) {
        isMax = true;
        ShowButton(kBuyButton, false);
        ShowButton(kRewardedButton, false);
        SetLabel(label, kMaxLabel);
        return;
    }
    if (priceText) priceText->SetText(MoneyBankManager::FormatMoney(static_cast<std::uint64_t>(std::max(price, 0))));
    platform::ProgressStore& store = world().store();
    const StationKeys keys = Keys();
    if (store.HasKey(keys.level)) {
        levelCount = store.Get(keys.level);
    } else {
        store.Set(keys.level, levelCount);
    }
    SetLabel(label, kLevelPrefix + std::to_string(levelCount));
}

void UpgradeStation::ResetButton() {
    const platform::ProgressStore& store = world().store();
    const StationKeys keys = Keys();
    if (!store.HasKey(keys.price)) return;
    price = store.Get(keys.price);
    ShowMoneyText();
}

void UpgradeStation::ShowButton(int index, bool shown) {
    const auto slot = static_cast<size_t>(index);
    if (slot < buttonType.size() && buttonType[slot]) buttonType[slot]->SetActive(shown);
}

std::optional<platform::FieldFault> UpgradeStation::ButtonsFault(const UpgradeStation& station) {
    const auto& buttons = station.buttonType;
    if (buttons.size() != kButtons)
        return platform::FieldFault{"buttonType", "needs two entries (buy, rewarded), has " + std::to_string(buttons.size())};
    for (size_t i = 0; i < kButtons; ++i)
        if (!buttons[i])
            return platform::FieldFault{"buttonType", "element " + std::to_string(i) + " is null (" +
                                                          (i == 0 ? "the buy button" : "the rewarded button") + ")"};
    return std::nullopt;
}

}  // namespace game
