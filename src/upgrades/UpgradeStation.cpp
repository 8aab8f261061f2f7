/*
 * Runs the buying of stat levels against the progress store, with the subclass supplying keys,
 * label and stat. Start loads the price and the stat and draws; afterwards CheckIfHaveMoney picks
 * the button and records it in isAdsButton, which ActionButton reads to choose between an ad and a
 * purchase. Both paths store the new level before calling Grow, then redraw through ShowMoneyText
 * and ResetButton. The redraw sets isMax, which makes CheckIfHaveMoney hide both buttons.
 */
#include "upgrades/UpgradeStation.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "feedback/SoundPlay.h"
#include "platform/core/Scene.h"
#include "platform/world/World.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Image.h"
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
    // The stat key gates this read: until the stat has been saved, the price set in the scene
    // stands.
    if (store.HasKey(keys.stat)) price = store.Get(keys.price, price);
    money = scene().FindObjectOfType<MoneyBankManager>();
    // Must precede the draw, whose CanGrow call judges the loaded stat.
    LoadStat();
    ShowMoneyText();
}

void UpgradeStation::CheckIfHaveMoney() {
    if (isMax) {
        ShowButton(kBuyButton, false);
        ShowButton(kRewardedButton, false);
        return;
    }
    // With price 100 and balance 60, a station at level 3 gets the ad button if ads are offered,
    // while one at level 1 gets the dimmed buy button.
    const bool affordable = money && money->CheckMoney(price);
    const bool rewarded = !affordable && levelCount != 1 && RewardedAdsOffered();
    ShowButton(kBuyButton, !rewarded);
    ShowButton(kRewardedButton, rewarded);
    DimBuyButton(!affordable);
    isAdsButton = rewarded;
}

bool UpgradeStation::RewardedAdsOffered() const { return adsManager && !adsManager->InGrace(); }

void UpgradeStation::DimBuyButton(bool dimmed) {
    if (static_cast<size_t>(kBuyButton) >= buttonType.size() || !buttonType[kBuyButton]) return;
    platform::Image* image = buttonType[kBuyButton]->GetComponent<platform::Image>();
    if (!image) return;
    // The scene's colour is kept once, before the first change; taking it from the image on each
    // call would dim 0.5 to 0.25 and on towards black.
    if (!buyColorKept_) {
        buyColor_ = image->color;
        buyColorKept_ = true;
    }
    constexpr float kDimmed = 0.5f;
    image->SetColor(dimmed ? glm::vec4(glm::vec3(buyColor_) * kDimmed, buyColor_.w) : buyColor_);
}

void UpgradeStation::ActionButton() {
    if (isAdsButton)
        RewardedBTN();
    else
        BuyButton();
}

void UpgradeStation::BuyButton() {
    // The money, the price, the level and the stat of one purchase are saved together.
    platform::StoreOperation purchase(world().store());
    // CanGrow is asked before Pay, so a stat at its limit costs nothing; a price of zero or less
    // never buys.
    if (price > 0 && money && money->CheckMoney(price) && CanGrow()) {
        platform::ProgressStore& store = world().store();
        const StationKeys keys = Keys();
        money->Pay(price);
        price += addPrice;
        store.Set(keys.price, price);
        ++levelCount;
        store.Set(keys.level, levelCount);
        // Comes after the level is stored, because PlayerMove::ChangeMaxSpeed picks its step from
        // that saved level.
        Grow();
        if (sound) sound->PlayOpen();
    }
    ShowMoneyText();
    ResetButton();
}

void UpgradeStation::RewardedBTN() {
    if (!CanGrow() || !adsManager) return;
    // The reward may come after the station is gone, so the callback holds a Ref and tests it.
    adsManager->ShowRewardAd([self = platform::Ref<UpgradeStation>(this)] {
        if (self) self->Rewarded();
    });
}

void UpgradeStation::Rewarded() {
    platform::StoreOperation upgrade(world().store());  // the level and the stat together
    ++levelCount;
    world().store().Set(Keys().level, levelCount);
    Grow();
    ShowMoneyText();
    ResetButton();
}

void UpgradeStation::ShowMoneyText() {
    platform::Text* label = LevelLabel();
    // Asked afresh at every draw: "MAX" is what the stat is, never what a refused press left.
    isMax = !CanGrow();
    if (isMax) {
        ShowButton(kBuyButton, false);
        ShowButton(kRewardedButton, false);
        SetLabel(label, kMaxLabel);
        return;
    }
    // Clamped at zero first: a negative int cast to an unsigned 64-bit value would show as a huge
    // price.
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
    // Without a saved price, as before the first purchase, the one in memory stays.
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
    // The size is checked first so that the loop can index both entries; a list of one reports
    // "has 1".
    if (buttons.size() != kButtons)
        return platform::FieldFault{"buttonType", "needs two entries (buy, rewarded), has " + std::to_string(buttons.size())};
    for (size_t i = 0; i < kButtons; ++i)
        if (!buttons[i])
            return platform::FieldFault{"buttonType", "element " + std::to_string(i) + " is null (" +
                                                          (i == 0 ? "the buy button" : "the rewarded button") + ")"};
    return std::nullopt;
}

}  // namespace game
