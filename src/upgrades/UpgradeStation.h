#pragma once
// UpgradeStation: what the three upgrade stations (PowerUpgrade, SpeedUpgrade, CapacityUpgrade)
// do alike. A station shows its level ("Lvl.3", or "MAX" once its stat cannot grow) and the
// price of the next level in the short money form, and offers one of two buttons: buy (entry 0
// of buttonType) or, from level 2 on while the balance is below the price, a rewarded ad
// (entry 1). Below the ad grace level (or with no ad facade) no rewarded ad can be shown: the
// buy button stays. The buy button is dimmed (its image at half brightness) while the balance
// is below the price. Both buttons are bound to ActionButton in the scene.
//
// A purchase pays the price, raises it by addPrice, raises the level and the stat and plays the
// open sound; a rewarded upgrade raises the level and the stat only. The level and the price
// are saved under the station's keys; the stat is saved by the upgraded object.
//
// The differences between the stations:
//
//   station          upgraded object                level label    stat key     price key         level key
//   PowerUpgrade     rollerPower (roller)           powerText      "Power"      "PowerPrice"      "LevelPower"
//   SpeedUpgrade     playerMove (vehicle)           speedText      "Speed"      "SpeedPrice"      "LevelSpeed"
//   CapacityUpgrade  rollerCollectCapacity (roller) capacityText   "MaxCollect" "MaxCollectPrice" "LevelCapacity"
//
//   can still grow: CheckPower (power below the number of power indicators) / SendMaximumInfo
//   (speed below 17.0) / CheckMaxCollect (capacity below 1500); the stat step: ChangePower /
//   ChangeMaxSpeed / ChangeMaxCollect.
//
// Scene fields, in this order: buttonType, priceBack, priceText, the level label, the upgraded
// object, price, addPrice, sound (RegisterUpgradeStation lists them).

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/FieldFault.h"
#include "platform/core/Ref.h"
#include "platform/store/StoreKey.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class AdsManager;
class MoneyBankManager;
class SoundPlay;

// The store keys of one station.
struct StationKeys {
    std::string stat;          // written by the upgraded object; only its presence is tested here
    platform::Key<int> price;  // price of the next purchase
    platform::Key<int> level;  // the station's level
};

class UpgradeStation : public platform::Component {
public:
    static constexpr int kBuyButton = 0;
    static constexpr int kRewardedButton = 1;

    std::vector<platform::Ref<platform::GameObject>> buttonType;  // {buy, rewarded}
    platform::Ref<platform::GameObject> priceBack;  // the price tag's background; never touched here
    platform::Ref<platform::Text> priceText;
    platform::Ref<MoneyBankManager> money;  // the scene's bank, found before the first frame
    int price = 0;     // price of the next purchase (scene: the first purchase)
    int addPrice = 0;  // added to the price by every purchase
    platform::Ref<SoundPlay> sound;

    // Finds the scene's ad facade.
    void Awake() override;
    // Takes the saved price (when the stat was ever upgraded), finds the bank and draws.
    void Start() override;

    // Chooses the button for the balance: buy at level 1 or when the price is affordable,
    // otherwise the rewarded ad. Called by the upgrade zone on every physics step.
    void CheckIfHaveMoney();
    // What both buttons call: the rewarded ad when that button is the one offered, else a purchase.
    void ActionButton();
    // A purchase: only with a positive, affordable price and a stat that can still grow.
    void BuyButton();
    // Asks for a rewarded ad; the upgrade happens when the reward is earned.
    void RewardedBTN();

    int level() const { return levelCount; }
    bool adsButtonOffered() const { return isAdsButton; }
    bool atMax() const { return isMax; }

    // What is wrong with buttonType (exactly two entries, buy then rewarded, neither null), or
    // nothing; a scene file with a fault is refused at load.
    static std::optional<platform::FieldFault> ButtonsFault(const UpgradeStation& station);

protected:
    // The row of the table above that this station is.
    virtual StationKeys Keys() const = 0;
    virtual platform::Text* LevelLabel() const = 0;
    // Makes sure the upgraded object has loaded its saved stat (the roller reads it before its
    // own first frame, which may come after this station's).
    virtual void LoadStat() {}
    virtual bool CanGrow() const = 0;
    virtual void Grow() = 0;

private:
    // Draws the level, the price and, at the limit, "MAX" without buttons.
    void ShowMoneyText();
    // Reloads the saved price and redraws.
    void ResetButton();
    // The upgrade granted for a watched ad.
    void Rewarded();
    void ShowButton(int index, bool shown);
    void DimBuyButton(bool dimmed);
    bool RewardedAdsOffered() const;

    int levelCount = 1;
    bool isAdsButton = false;
    bool isMax = false;
    platform::Ref<AdsManager> adsManager;
    bool buyColorKept_ = false;
    glm::vec4 buyColor_{1.0f};  // the buy button's image colour as the scene made it
};

// Registers a station type (include the headers of every field type first) with its scene fields in the order of the other stations, its level
// label and upgraded object under their own names, and the button operations.
template <class Station, class Target>
void RegisterUpgradeStation(platform::ComponentRegistry& r, std::string name, std::string labelField,
                            platform::Ref<platform::Text> Station::*label, std::string targetField,
                            platform::Ref<Target> Station::*target) {
    r.Register<Station>(std::move(name))
        .Field("buttonType", &UpgradeStation::buttonType)
        .Field("priceBack", &UpgradeStation::priceBack)
        .Field("priceText", &UpgradeStation::priceText)
        .Field(std::move(labelField), label)
        .Required(std::move(targetField), target)
        .Field("price", &UpgradeStation::price)
        .Field("addPrice", &UpgradeStation::addPrice)
        .Field("sound", &UpgradeStation::sound)
        .Check([](const Station& s) { return UpgradeStation::ButtonsFault(s); })
        .Method("CheckIfHaveMoney", &UpgradeStation::CheckIfHaveMoney)
        .Method("ActionButton", &UpgradeStation::ActionButton)
        .Method("BuyButton", &UpgradeStation::BuyButton)
        .Method("RewardedBTN", &UpgradeStation::RewardedBTN);
}

}  // namespace game
