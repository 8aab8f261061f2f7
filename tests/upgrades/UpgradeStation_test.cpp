// The three upgrade stations and the upgrade zone, built in code: progression of price and
// level, the choice of button, the limit ("MAX"), failed purchases, rewarded upgrades through
// the ad layer (on a scripted ad SDK), saved state and the order of loading between the roller
// and the stations.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameTestWorld.h"
#include "ads/AdsManager.h"
#include "feedback/SoundPlay.h"
#include "platform/ads/ScriptedAdSdk.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/scenes/SceneFile.h"
#include "platform/ui/Text.h"
#include "progress/MoneyBankManager.h"
#include "progress/StoreKeys.h"
#include "publisher/AdvertisementManager.h"
#include "publisher/ApplovinManager.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RemoteConfigValues.h"
#include "platform/ui/Image.h"
#include "scraping/ParticleBeforeCollected.h"
#include "scraping/RollerCollectManager.h"
#include "scraping/ScrapeFloorsManager.h"
#include "upgrades/CapacityUpgrade.h"
#include "upgrades/PowerUpgrade.h"
#include "upgrades/SpeedUpgrade.h"
#include "upgrades/UpgradeOpen.h"
#include "vehicle/PlayerMove.h"

using testing_support::GameTestWorld;

namespace {

// A fixture test may first put saved progress in the store, then calls Build to load a scene made
// in code, stands the vehicle in the zone and presses a station's button. The zone step comes
// before the press because it refreshes which button is on offer. Results are compared across the
// station, the bank, the store, the labels and the recorded sounds. The store and the scripted SDK
// live through repeated Builds, while the scene objects are replaced. The scene-file test near the
// end makes its own worlds. The constant is the roller's count of power indicators, which is also
// the power limit.
constexpr int kIndicators = 13;

// The order matters: LevelText and the limits table index by this value, so it has to match the
// order in which Build adds the stations.
enum class Kind { Power, Speed, Capacity };

const char* Name(Kind k) { return k == Kind::Power ? "power" : k == Kind::Speed ? "speed" : "capacity"; }

// What one Build varies. Tests fill it with designated initializers, so a new field needs a
// default that leaves the existing tests unchanged, and initializers must follow the declaration
// order.
struct Plan {
    // Used while the store holds no balance; a saved kMoney wins over it. The button table relies
    // on this: it saves the balance and leaves this at 0.
    int startMoney = 0;
    int price = 100;
    int addPrice = 50;
    bool stationsFirst = false;  // the stations come before the vehicle in the scene
    int hardPieces = 0;          // hard floor pieces under a floor-progress manager
    bool ads = false;            // an AppLovin adapter on the scripted SDK, and the ad facade
};

// Holds the world and raw pointers into the scene that was built last. A test that calls Build
// again must first clear labels and set stationRoot to null. Otherwise LevelText would return the
// old scene's labels, and the new stations would be created under the old scene's root.
class Stations : public ::testing::Test {
protected:
    // The ad facade, the remote config and the SDK settings are process-wide, so what Build or a
    // test sets there would otherwise reach the next test.
    void TearDown() override {
        game::AdvertisementManager::ResetStaticState();
        game::RemoteConfigValues::Reset();
        game::InstallBrindleSDKSettings(game::BrindleSDKSettings{});
    }

    // Loads a fresh scene into the same world. The store is left as it is, so a second Build sees
    // what the first one saved unless the test calls DeleteAll. The scene index matters for
    // rewarded ads, which are held back below the grace level.
    void Build(const Plan& setup, int sceneIndex = 2) {
        if (setup.ads) {
            game::BrindleSDKSettings settings;
            settings.Applovin = true;
            settings.maxSDKKey = "test-key";
            settings.applovinRewardedVideoAndroidAdUnit = "rewarded";
            settings.applovinInterstitialAndroidAdUnit = "interstitial";
            settings.applovinBannerAndroidAdUnit = "banner";
            // Installed before the load, so the settings are in place when the ad components are
            // created.
            game::InstallBrindleSDKSettings(settings);
        }
        tw.LoadBuilt(
            [&](platform::Scene& s) {
                if (setup.ads) {
                    auto& adsObject = s.CreateObject("Ads");
                    adsObject.AddComponent<game::ApplovinManager>();
                    adsObject.AddComponent<game::AdsManager>();
                }
                // Just the root is made early. The stations are still added further down as its
                // children, since they need the roller and mover pointers, and the root's place
                // puts them ahead of the vehicle in the scene.
                if (setup.stationsFirst) stationRoot = &s.CreateObject("Stations");
                auto& bankObject = s.CreateObject("Bank");
                bank = &bankObject.AddComponent<game::MoneyBankManager>();
                bank->startMoneys = setup.startMoney;
                sound = &s.CreateObject("Sound").AddComponent<game::SoundPlay>();
                sound->openSound = "open.wav";
                BuildFloor(s, setup.hardPieces);
                BuildVehicle(s);
                // Skipped when the root was made above. A pointer left from an earlier Build would
                // also skip it, which is why tests set stationRoot to null first.
                if (!stationRoot) stationRoot = &s.CreateObject("Stations");
                // Added in the order of Kind. AddStation pushes the new level label last, so
                // labels.back() right after each call is that station's own label.
                power = &AddStation<game::PowerUpgrade>(s, setup);
                power->powerText = labels.back();
                power->rollerPower = roller;
                speed = &AddStation<game::SpeedUpgrade>(s, setup);
                speed->speedText = labels.back();
                speed->playerMove = move;
                capacity = &AddStation<game::CapacityUpgrade>(s, setup);
                capacity->capacityText = labels.back();
                capacity->rollerCollectCapacity = roller;
                BuildZone(s);
            },
            sceneIndex);
        tw.Step(2);  // built, then the first frame
    }

    // Must run before BuildVehicle, which hands the floor pointer to the roller. With hardPieces
    // at 0 the floor is empty.
    void BuildFloor(platform::Scene& s, int hardPieces) {
        auto& floorObject = s.CreateObject("Floor");
        floor = &floorObject.AddComponent<game::ScrapeFloorsManager>();
        for (int i = 0; i < hardPieces; ++i) {
            auto& p = s.CreateObject("Piece", &floorObject);
            p.SetTag("BrokeFloor");
            p.AddComponent<platform::BoxCollider>().isTrigger = true;
            p.AddComponent<game::ParticleBeforeCollected>().isHardSide = true;
        }
    }

    // Sets the base stats that the expected numbers start from: speed 5 gives 6 after one
    // purchase, and capacity 20 gives 45. Power starts at 0 unless the store holds a value.
    void BuildVehicle(platform::Scene& s) {
        auto& player = s.CreateObject("Player");
        player.SetTag("Player");
        playerCollider = &player.AddComponent<platform::CharacterMover>();
        move = &player.AddComponent<game::PlayerMove>();
        move->mSpeed = 5.0f;
        auto& rollerObject = s.CreateObject("Roller", &player);
        rollerObject.SetTag("CollectRoller");
        rollerBox = &rollerObject.AddComponent<platform::BoxCollider>();
        rollerBox->isTrigger = true;
        roller = &rollerObject.AddComponent<game::RollerCollectManager>();
        roller->maxCollect = 20;
        roller->scrapeFloors = floor;
        // The indicators start inactive. Their number sets where power stops: with 13 of them, a
        // saved power of 12 leaves room for one more upgrade.
        for (int i = 0; i < kIndicators; ++i) {
            roller->powerObjects.emplace_back(&s.CreateObject("Power", &rollerObject));
            roller->powerObjects.back()->SetActive(false);
        }
    }

    // Adds the parts the three station types share. The caller then sets the fields that differ by
    // type: the level text and the object whose stat is raised.
    template <class Station>
    Station& AddStation(platform::Scene& s, const Plan& setup) {
        auto& object = s.CreateObject("Station", stationRoot);
        auto& station = object.AddComponent<Station>();
        // The order is fixed: entry 0 is the buy button, entry 1 the rewarded one. BuyShown and
        // RewardedShown read them by these indexes.
        station.buttonType = {&s.CreateObject("Buy", &object), &s.CreateObject("Rewarded", &object)};
        station.priceText = &s.CreateObject("Price", &object).AddComponent<platform::Text>();
        labels.push_back(&s.CreateObject("Level", &object).AddComponent<platform::Text>());
        // The scene price, which holds until a purchase saves one; from then on the stored price
        // replaces it at load.
        station.price = setup.price;
        station.addPrice = setup.addPrice;
        station.sound = sound;
        return station;
    }

    // Runs last, since the zone needs all three station pointers. The menu starts hidden so that a
    // test can see the zone open it.
    void BuildZone(platform::Scene& s) {
        auto& zoneObject = s.CreateObject("Zone");
        zoneObject.transform().SetPosition({50, 0, 0});  // away from the vehicle: tests call the hooks
        zoneObject.AddComponent<platform::BoxCollider>().isTrigger = true;
        zone = &zoneObject.AddComponent<game::UpgradeOpen>();
        menu = &s.CreateObject("Menu");
        menu->SetActive(false);
        zone->upgradeMenu = menu;
        zone->power = power;
        zone->speed = speed;
        zone->capacity = capacity;
    }

    game::UpgradeStation& Station(Kind k) {
        if (k == Kind::Power) return *power;
        if (k == Kind::Speed) return *speed;
        return *capacity;
    }
    platform::Text& LevelText(Kind k) { return *labels[static_cast<size_t>(k)]; }
    platform::Text& PriceText(Kind k) { return *Station(k).priceText; }
    bool BuyShown(Kind k) { return Station(k).buttonType[0]->activeSelf(); }
    bool RewardedShown(Kind k) { return Station(k).buttonType[1]->activeSelf(); }
    // Store keys in the order stat, price, level. The stat is given by name alone, which is enough
    // for the HasKey check it serves here.
    game::StationKeys Keys(Kind k) {
        if (k == Kind::Power) return {game::keys::kPower.name, game::keys::kPowerPrice, game::keys::kLevelPower};
        if (k == Kind::Speed) return {game::keys::kSpeed.name, game::keys::kSpeedPrice, game::keys::kLevelSpeed};
        return {game::keys::kMaxCollect.name, game::keys::kMaxCollectPrice, game::keys::kLevelCapacity};
    }
    // For speed this is the current speed, so a timed bonus or the slowdown from a hard piece
    // shows in it. Tests that involve the bonus read normalSpeed() instead.
    float Stat(Kind k) {
        if (k == Kind::Power) return static_cast<float>(roller->powerLevel());
        if (k == Kind::Speed) return move->mSpeed;
        return static_cast<float>(roller->maxCollect);
    }
    // The vehicle stands in the zone for one physics step.
    void StayInZone() { zone->OnTriggerStay(*playerCollider); }
    // Counts over the whole life of the world, across Builds, so tests compare the count before
    // and after a press.
    size_t OpenSounds() {
        size_t n = 0;
        for (const auto& play : tw.audio().plays) n += play.clip == "open.wav" ? 1 : 0;
        return n;
    }

    // A rewarded ad is loaded and ready on the scripted SDK (the adapter asked for it).
    void LoadRewarded() {
        // Needs a Build with ads set: the load can be completed once the adapter has asked for it.
        // The step after CompleteLoad delivers the loaded event to the adapter.
        tw.Step(2);  // the SDK's start-up event, then the adapter's loads
        sdk.CompleteLoad(platform::AdFormat::Rewarded);
        tw.Step();
    }

    // Declared before tw, so it is destroyed after it: the world keeps a pointer to the SDK, which
    // must outlive it.
    platform::ScriptedAdSdk sdk;
    GameTestWorld tw{nullptr, 1, &sdk};
    platform::GameObject* stationRoot = nullptr;
    game::MoneyBankManager* bank = nullptr;
    game::SoundPlay* sound = nullptr;
    game::ScrapeFloorsManager* floor = nullptr;
    platform::CharacterMover* playerCollider = nullptr;
    game::PlayerMove* move = nullptr;
    platform::BoxCollider* rollerBox = nullptr;
    game::RollerCollectManager* roller = nullptr;
    std::vector<platform::Text*> labels;  // level labels: power, speed, capacity
    game::PowerUpgrade* power = nullptr;
    game::SpeedUpgrade* speed = nullptr;
    game::CapacityUpgrade* capacity = nullptr;
    game::UpgradeOpen* zone = nullptr;
    platform::GameObject* menu = nullptr;
};

// Same order as the enum, so a loop over it also walks labels and limits in step.
constexpr Kind kKinds[] = {Kind::Power, Kind::Speed, Kind::Capacity};

TEST_F(Stations, AFreshInstallShowsLevelOneTheScenePriceAndTheBuyButton) {
    Build({.startMoney = 0, .price = 100});
    StayInZone();
    EXPECT_TRUE(menu->activeSelf());
    for (Kind k : kKinds) {
        SCOPED_TRACE(Name(k));
        EXPECT_EQ(LevelText(k).text, "Lvl.1");
        EXPECT_EQ(PriceText(k).text, "100");
        EXPECT_TRUE(BuyShown(k));
        EXPECT_FALSE(RewardedShown(k));
        EXPECT_EQ(tw.store().Get(Keys(k).level), 1);  // written at the first drawing
        // The price is saved by an upgrade, not by drawing the label, so an unbought station goes
        // on following the scene's price.
        EXPECT_FALSE(tw.store().HasKey(Keys(k).price));
    }
}

// Purchases one after another: the k-th costs P0 + (k - 1) * A; the level is 1 + purchases and
// each stat grows by its own steps.
TEST_F(Stations, PurchasesRaiseThePriceByTheStepAndTheLevelByOne) {
    const struct {
        Kind kind;
        std::vector<float> stats;  // after 0, 1, 2, 3 purchases
    } cases[] = {
        {Kind::Power, {0, 1, 2, 3}},
        {Kind::Speed, {5.0f, 6.0f, 6.5f, 7.0f}},     // +1 to level 2, then +0.5
        {Kind::Capacity, {20, 45, 65, 85}},           // +25 to level 2, then +20
    };
    // The rows share one world, so each starts by wiping the store and the fixture's leftovers.
    // Otherwise the money, price and level from the row before would carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        tw.store().DeleteAll();
        labels.clear();
        stationRoot = nullptr;
        Build({.startMoney = 1000, .price = 100, .addPrice = 50});
        game::UpgradeStation& station = Station(c.kind);
        int balance = 1000;
        EXPECT_FLOAT_EQ(Stat(c.kind), c.stats[0]);
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE("purchase " + std::to_string(k));
            // With a step of 50 the three purchases cost 100, 150 and 200, so the balance goes
            // 1000, 900, 750, 550 and stays high enough for the buy button throughout.
            const int cost = 100 + (k - 1) * 50;
            tw.Step(10);  // past the sound's rate limit
            const size_t sounds = OpenSounds();
            StayInZone();
            station.ActionButton();
            balance -= cost;
            EXPECT_EQ(bank->money, balance);
            EXPECT_EQ(tw.store().Get(game::keys::kMoney), balance);
            // The station already holds the next price after a purchase: the first costs 100 and
            // leaves 150 on the station, in the store and on the label.
            EXPECT_EQ(station.price, cost + 50);
            EXPECT_EQ(tw.store().Get(Keys(c.kind).price), cost + 50);
            EXPECT_EQ(PriceText(c.kind).text, std::to_string(cost + 50));
            EXPECT_EQ(station.level(), k + 1);
            EXPECT_EQ(tw.store().Get(Keys(c.kind).level), k + 1);
            EXPECT_EQ(LevelText(c.kind).text, "Lvl." + std::to_string(k + 1));
            EXPECT_FLOAT_EQ(Stat(c.kind), c.stats[static_cast<size_t>(k)]);
            EXPECT_EQ(OpenSounds(), sounds + 1);
        }
    }
}

// The second Build keeps the store, so saved values must win over the scene's. It asks again for
// price 100 and BuildVehicle sets capacity 20, yet power and capacity come back at price 150, with
// power 1 and capacity 20 + 25 = 45.
TEST_F(Stations, ThePriceAndLevelComeBackFromTheStoreInTheNextScene) {
    Build({.startMoney = 1000, .price = 100, .addPrice = 50});
    power->BuyButton();
    capacity->BuyButton();
    labels.clear();
    stationRoot = nullptr;
    Build({.startMoney = 0, .price = 100, .addPrice = 50}, 3);
    EXPECT_EQ(power->price, 150);
    EXPECT_EQ(LevelText(Kind::Power).text, "Lvl.2");
    EXPECT_EQ(roller->powerLevel(), 1);
    EXPECT_EQ(roller->maxCollect, 45);
    EXPECT_EQ(PriceText(Kind::Capacity).text, "150");
    EXPECT_EQ(speed->price, 100);  // never bought: the scene price
    EXPECT_EQ(LevelText(Kind::Speed).text, "Lvl.1");
}

// Pins the edges of the format: 999 is plain, 1000 gets the suffix, 12345 shows 12.34 rather than
// 12.35, and 1234567 is written in full. The store needs no wipe between rows because nothing is
// bought, so no saved price hides the scene's.
TEST_F(Stations, ThePriceShowsInTheShortMoneyForm) {
    const struct {
        int price;
        const char* shown;
    } cases[] = {{999, "999"}, {1000, "1.00K"}, {1500, "1.50K"}, {12345, "12.34K"}, {1234567, "1234567"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        labels.clear();
        stationRoot = nullptr;
        Build({.price = c.price});
        EXPECT_EQ(PriceText(Kind::Speed).text, c.shown);
    }
}

// The button for (level, balance): level 1 always buys; from level 2 the rewarded ad replaces
// the buy button only while the balance is below the price.
TEST_F(Stations, TheButtonFollowsTheLevelAndTheBalance) {
    // Below the grace level no rewarded ad can show: the buy button stays, dimmed while the
    // price is out of reach.
    game::RemoteConfigValues::int_grace_level = 3;
    // The balances sit on both sides of the price of 100: 99 is too little and 100 is enough. A
    // row is dimmed exactly when the balance is below the price, whichever button is shown.
    const struct {
        int level, balance;
        bool inGrace;
        bool rewarded, dimmed;
    } cases[] = {
        {1, 0, false, false, true}, {1, 99, false, false, true}, {1, 100, false, false, false},
        {2, 0, false, true, true},  {2, 99, false, true, true},  {2, 100, false, false, false},
        {2, 500, false, false, false}, {5, 99, false, true, true}, {5, 100, false, false, false},
        {1, 0, true, false, true},  {2, 99, true, false, true},  {2, 100, true, false, false},
        {5, 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", balance " + std::to_string(c.balance) +
                     (c.inGrace ? ", below the grace level" : ""));
        tw.store().DeleteAll();
        // Level and balance go in before Build because they are read back from the store at load.
        // No price is saved, so the scene's 100 applies.
        tw.store().Set(game::keys::kLevelSpeed, c.level);
        tw.store().Set(game::keys::kMoney, c.balance);
        labels.clear();
        stationRoot = nullptr;
        // With the grace level at 3, scene index 2 is below it and index 3 is not.
        Build({.price = 100, .ads = true}, c.inGrace ? 2 : 3);
        // The image is added after the build and given its colour before the zone step, so the
        // dimming starts from known values.
        auto& buyImage = speed->buttonType[0]->AddComponent<platform::Image>();
        buyImage.color = {0.2f, 0.6f, 0.4f, 1.0f};
        StayInZone();
        EXPECT_EQ(speed->adsButtonOffered(), c.rewarded);
        EXPECT_EQ(RewardedShown(Kind::Speed), c.rewarded);
        EXPECT_EQ(BuyShown(Kind::Speed), !c.rewarded);
        // Dimming halves the colour, 0.6 to 0.3 in green, and leaves alpha at 1, so the button
        // gets darker but not see-through.
        EXPECT_NEAR(buyImage.color.y, c.dimmed ? 0.3f : 0.6f, 1e-6);
        EXPECT_EQ(buyImage.color.w, 1.0f);
        speed->ActionButton();  // a press below the grace level never asks for an ad
        // The count runs over all rows. It stays 0 in the rows that do offer the ad as well,
        // because this test completes no rewarded load.
        EXPECT_EQ(sdk.showCount(platform::AdFormat::Rewarded), 0u);
    }
}

TEST_F(Stations, TheBuyButtonComesBackAsSoonAsTheBalanceReachesThePrice) {
    tw.store().Set(game::keys::kLevelPower, 2);
    Build({.startMoney = 90, .price = 100, .ads = true});
    StayInZone();
    EXPECT_TRUE(RewardedShown(Kind::Power));
    // 90 + 10 is exactly the price, so this checks that an equal balance is enough. The switch
    // back to the buy button shows after the next zone step.
    bank->AddMoney(10);
    StayInZone();
    EXPECT_TRUE(BuyShown(Kind::Power));
    EXPECT_FALSE(RewardedShown(Kind::Power));
    power->ActionButton();  // the shown button buys
    EXPECT_EQ(bank->money, 0);
    EXPECT_EQ(power->level(), 3);
}

// The prices of 0 and -5 come with a balance of 50, so the refusal is due to the price itself and
// not to the money.
TEST_F(Stations, AFailedPurchaseChangesNothingAndPlaysNoSound) {
    const struct {
        const char* why;
        int balance, price;
    } cases[] = {{"too little money", 99, 100}, {"a price of 0", 50, 0}, {"a negative price", 50, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        tw.store().DeleteAll();
        labels.clear();
        stationRoot = nullptr;
        Build({.startMoney = c.balance, .price = c.price});
        // Lets the sound's rate limit run out, so that a sound played by mistake would be
        // recorded.
        tw.Step(10);
        // One scene serves all three stations, since a refused purchase leaves the shared bank
        // untouched.
        for (Kind k : kKinds) {
            SCOPED_TRACE(Name(k));
            const float stat = Stat(k);
            const size_t plays = tw.audio().plays.size();
            StayInZone();
            Station(k).ActionButton();
            EXPECT_EQ(bank->money, c.balance);
            // The starting money is not written to the store until a purchase changes it, so a
            // missing key shows that the bank was not charged.
            EXPECT_FALSE(tw.store().HasKey(game::keys::kMoney));
            EXPECT_EQ(Station(k).price, c.price);
            EXPECT_FALSE(tw.store().HasKey(Keys(k).price));
            EXPECT_FALSE(tw.store().HasKey(Keys(k).stat));
            EXPECT_EQ(Station(k).level(), 1);
            EXPECT_EQ(LevelText(k).text, "Lvl.1");
            EXPECT_FLOAT_EQ(Stat(k), stat);
            EXPECT_EQ(tw.audio().plays.size(), plays);
            EXPECT_TRUE(BuyShown(k));
        }
    }
}

// A purchase that brings the stat to its limit: "MAX", no buttons, the price label keeps the
// price just paid. Speed 16.5 + 0.5 = 17.0, capacity 1480 + 20 = 1500, power 12 + 1 = 13.
TEST_F(Stations, APurchaseThatReachesTheLimitShowsMaxAndKeepsThePriceLabel) {
    // Each stat is saved one upgrade short of its limit, with a price of 300 that replaces the
    // scene's 100.
    tw.store().Set(game::keys::kSpeed, 16.5f);
    tw.store().Set(game::keys::kSpeedPrice, 300);
    tw.store().Set(game::keys::kLevelSpeed, 24);
    tw.store().Set(game::keys::kMaxCollect, 1480);
    tw.store().Set(game::keys::kMaxCollectPrice, 300);
    tw.store().Set(game::keys::kLevelCapacity, 70);
    tw.store().Set(game::keys::kPower, kIndicators - 1);
    tw.store().Set(game::keys::kPowerPrice, 300);
    tw.store().Set(game::keys::kLevelPower, kIndicators);
    Build({.startMoney = 1000, .price = 100, .addPrice = 50});
    const float limits[] = {static_cast<float>(kIndicators), 17.0f, 1500.0f};
    for (Kind k : kKinds) {
        SCOPED_TRACE(Name(k));
        StayInZone();
        EXPECT_EQ(PriceText(k).text, "300");
        EXPECT_TRUE(BuyShown(k));
        Station(k).ActionButton();
        EXPECT_FLOAT_EQ(Stat(k), limits[static_cast<size_t>(k)]);
        EXPECT_TRUE(Station(k).atMax());
        EXPECT_EQ(LevelText(k).text, "MAX");
        EXPECT_EQ(PriceText(k).text, "300");  // not the new price 350
        // The next price is still saved, 300 + 50 = 350; the label alone stays behind.
        EXPECT_EQ(tw.store().Get(Keys(k).price), 350);
        EXPECT_FALSE(BuyShown(k));
        EXPECT_FALSE(RewardedShown(k));
        StayInZone();  // the zone's next step keeps both hidden
        EXPECT_FALSE(BuyShown(k));
        EXPECT_FALSE(RewardedShown(k));
        const int balance = bank->money;
        Station(k).ActionButton();  // a press at the limit does nothing
        EXPECT_EQ(bank->money, balance);
        EXPECT_FLOAT_EQ(Stat(k), limits[static_cast<size_t>(k)]);
    }
    // Three purchases at 300 leave 100: the presses made at the limit cost nothing.
    EXPECT_EQ(bank->money, 1000 - 3 * 300);
}

// The limit is about the normal speed: the timed bonus (22 from a normal speed of 7.36 on) neither
// refuses a purchase nor makes the station show "MAX", during the bonus or after it.
TEST_F(Stations, TheSpeedBonusNeitherRefusesASpeedPurchaseNorLatchesMax) {
    tw.store().Set(game::keys::kSpeed, 8.0f);
    tw.store().Set(game::keys::kSpeedPrice, 300);
    tw.store().Set(game::keys::kLevelSpeed, 4);
    Build({.startMoney = 100000, .price = 100, .addPrice = 50});
    move->ToggleExtraSpeed(true);
    // 22 is above the speed limit of 17, so a limit check against the current speed instead of the
    // normal one would refuse the purchases below.
    ASSERT_FLOAT_EQ(move->mSpeed, 22.0f);
    StayInZone();
    speed->ActionButton();
    EXPECT_FALSE(speed->atMax());
    // The purchase raises the normal speed underneath the bonus, 8.0 + 0.5, and the second one
    // brings it to 9.0.
    EXPECT_FLOAT_EQ(move->normalSpeed(), 8.5f);
    move->ToggleExtraSpeed(true);  // the bonus again, then its end
    speed->ActionButton();
    move->ToggleExtraSpeed(false);
    StayInZone();
    EXPECT_EQ(speed->level(), 6);
    EXPECT_FLOAT_EQ(move->normalSpeed(), 9.0f);
    EXPECT_EQ(LevelText(Kind::Speed).text, "Lvl.6");
    EXPECT_TRUE(BuyShown(Kind::Speed));
    // The two purchases cost 300 and then 350, which shows that neither was refused while the
    // bonus ran.
    EXPECT_EQ(bank->money, 100000 - 300 - 350);
}

// Buy, two rewarded upgrades, buy again: P0, then P0 + A twice (a rewarded upgrade keeps the
// price), then P0 + 2A; the level counts every upgrade, the stat takes every step.
TEST_F(Stations, RewardedUpgradesRaiseTheLevelAndTheStatButKeepThePrice) {
    // The money covers exactly one purchase. After it the balance is 0 against a price of 150, so
    // at level 2 the station offers the rewarded ad.
    Build({.startMoney = 100, .price = 100, .addPrice = 50, .ads = true});
    LoadRewarded();
    StayInZone();
    speed->ActionButton();  // a purchase: level 2, speed 6
    ASSERT_EQ(speed->level(), 2);
    ASSERT_EQ(bank->money, 0);
    const float stats[] = {6.5f, 7.0f};
    for (int watched = 1; watched <= 2; ++watched) {
        SCOPED_TRACE("rewarded upgrade " + std::to_string(watched));
        // Gets past the sound's rate limit; without this the check for no sound could pass just
        // because the sound was held back.
        tw.Step(10);
        const size_t plays = tw.audio().plays.size();
        StayInZone();
        ASSERT_TRUE(RewardedShown(Kind::Speed));
        ASSERT_FALSE(BuyShown(Kind::Speed));
        speed->ActionButton();
        EXPECT_EQ(speed->level(), watched + 1);  // nothing before the reward
        // The upgrade hangs on the reward event, which reaches the station in the next step, and
        // not on the ad being opened or closed.
        sdk.Reward();
        tw.Step();
        EXPECT_EQ(speed->level(), watched + 2);
        EXPECT_EQ(tw.store().Get(game::keys::kLevelSpeed), watched + 2);
        EXPECT_EQ(LevelText(Kind::Speed).text, "Lvl." + std::to_string(watched + 2));
        EXPECT_FLOAT_EQ(move->mSpeed, stats[watched - 1]);
        EXPECT_EQ(speed->price, 150);
        EXPECT_EQ(tw.store().Get(game::keys::kSpeedPrice), 150);
        EXPECT_EQ(PriceText(Kind::Speed).text, "150");
        EXPECT_EQ(bank->money, 0);
        EXPECT_EQ(tw.audio().plays.size(), plays);  // no sound for a rewarded upgrade
        // The shown ad is used up. Closing it and completing a new load makes one ready for the
        // next round.
        sdk.Close(platform::AdFormat::Rewarded);
        tw.Step();
        sdk.CompleteLoad(platform::AdFormat::Rewarded);
        tw.Step();
    }
    // Exactly the price that the rewarded upgrades left alone. Levels so far: one purchase and two
    // rewards make 4, and this purchase makes 5 and moves the price to 200.
    bank->AddMoney(150);
    StayInZone();
    ASSERT_TRUE(BuyShown(Kind::Speed));
    speed->ActionButton();
    EXPECT_EQ(speed->level(), 5);
    EXPECT_EQ(speed->price, 200);
    EXPECT_EQ(bank->money, 0);
}

// No reward, no upgrade: an ad that is not ready, one closed early and one that fails to show.
TEST_F(Stations, ARewardedAdWithoutItsRewardChangesNothing) {
    // Each row's function says what the SDK does after the press. None of them sends a reward.
    const struct {
        const char* what;
        bool ready;
        std::function<void(platform::ScriptedAdSdk&)> after;
    } cases[] = {
        {"no ad ready", false, [](platform::ScriptedAdSdk&) {}},
        {"closed early", true, [](platform::ScriptedAdSdk& sdk) { sdk.Close(platform::AdFormat::Rewarded); }},
        {"failed to display", true,
         [](platform::ScriptedAdSdk& sdk) {
             sdk.FailDisplay(platform::AdFormat::Rewarded, platform::AdErrorCode::Unspecified);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tw.store().DeleteAll();
        tw.store().Set(game::keys::kLevelCapacity, 2);
        // The facade's static state outlives the scene and TearDown runs once per test, so each
        // row has to clear what the one before left.
        game::AdvertisementManager::ResetStaticState();
        labels.clear();
        stationRoot = nullptr;
        Build({.startMoney = 0, .price = 100, .ads = true});
        if (c.ready) LoadRewarded();
        StayInZone();
        // The offer follows the level and the balance, not whether an ad is loaded, so the button
        // shows in the row with no ad ready too.
        ASSERT_TRUE(RewardedShown(Kind::Capacity));
        capacity->ActionButton();
        c.after(sdk);
        tw.Step(5);
        EXPECT_EQ(capacity->level(), 2);
        EXPECT_EQ(roller->maxCollect, 20);
        EXPECT_FALSE(tw.store().HasKey(game::keys::kMaxCollect));
        EXPECT_EQ(PriceText(Kind::Capacity).text, "100");
    }
}

// A balance of 0 is below the saved price of 400, so the ad is offered, and its reward takes power
// from 12 to 13. The label keeps 400, as a rewarded upgrade does not change the price.
TEST_F(Stations, ARewardedUpgradeToTheLimitShowsMax) {
    tw.store().Set(game::keys::kPower, kIndicators - 1);
    tw.store().Set(game::keys::kPowerPrice, 400);
    tw.store().Set(game::keys::kLevelPower, kIndicators);
    Build({.startMoney = 0, .ads = true});
    LoadRewarded();
    StayInZone();
    power->ActionButton();
    sdk.Reward();
    tw.Step();
    EXPECT_EQ(roller->powerLevel(), kIndicators);
    EXPECT_EQ(LevelText(Kind::Power).text, "MAX");
    EXPECT_EQ(PriceText(Kind::Power).text, "400");
    StayInZone();
    EXPECT_FALSE(BuyShown(Kind::Power));
    EXPECT_FALSE(RewardedShown(Kind::Power));
}

// The roller reads its saved power and capacity before its own first frame; the stations draw
// before theirs. Whichever comes first in the scene, a station at the limit draws "MAX".
TEST_F(Stations, AStationAtItsLimitAtSceneStartIsDrawnAsMaxWhateverTheSceneOrder) {
    for (bool stationsFirst : {true, false}) {
        SCOPED_TRACE(stationsFirst ? "stations before the vehicle" : "stations after the vehicle");
        tw.store().DeleteAll();
        // Stats and prices are saved at the limit but no level is, so "MAX" has to come from the
        // stat itself and not from the level.
        tw.store().Set(game::keys::kPower, kIndicators);
        tw.store().Set(game::keys::kPowerPrice, 700);
        tw.store().Set(game::keys::kSpeed, 17.0f);
        tw.store().Set(game::keys::kSpeedPrice, 700);
        tw.store().Set(game::keys::kMaxCollect, 1500);
        tw.store().Set(game::keys::kMaxCollectPrice, 700);
        labels.clear();
        stationRoot = nullptr;
        Build({.startMoney = 5000, .price = 100, .stationsFirst = stationsFirst});
        StayInZone();
        for (Kind k : kKinds) {
            SCOPED_TRACE(Name(k));
            EXPECT_TRUE(Station(k).atMax());
            EXPECT_EQ(LevelText(k).text, "MAX");
            EXPECT_FALSE(BuyShown(k));
            EXPECT_FALSE(RewardedShown(k));
            Station(k).ActionButton();
            // 5000 would cover the saved price of 700, so the press is refused because of the
            // limit and not for lack of money.
            EXPECT_EQ(bank->money, 5000);
        }
        EXPECT_EQ(roller->powerLevel(), kIndicators);
        EXPECT_EQ(roller->maxCollect, 1500);
    }
}

// Calls the hooks directly. The roller is a child of the player with its own trigger box, so the
// zone must ignore it both entering and leaving, or the menu would close while the player still
// stands there.
TEST_F(Stations, TheZoneShowsTheMenuWhileThePlayerStaysAndHidesItWhenItLeaves) {
    Build({});
    zone->OnTriggerStay(*rollerBox);  // the roller is not the player
    EXPECT_FALSE(menu->activeSelf());
    StayInZone();
    EXPECT_TRUE(menu->activeSelf());
    zone->OnTriggerExit(*rollerBox);
    EXPECT_TRUE(menu->activeSelf());
    zone->OnTriggerExit(*playerCollider);
    EXPECT_FALSE(menu->activeSelf());
}

TEST_F(Stations, TheZoneWorksThroughThePhysicsStep) {
    Build({.startMoney = 0});
    tw.Step(5);
    EXPECT_FALSE(menu->activeSelf());
    // Brings the zone to the vehicle instead of driving there. The steps that follow let the
    // physics find the overlap and call the stay hook, and moving the zone away again brings the
    // exit hook.
    zone->transform().SetPosition(move->transform().position());
    tw.Step(2);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(BuyShown(Kind::Capacity));
    zone->transform().SetPosition({50, 0, 0});
    tw.Step(2);
    EXPECT_FALSE(menu->activeSelf());
}

// A station built in code without its buttons (scene files cannot load one) still buys.
TEST_F(Stations, AStationWithoutButtonsStillBuys) {
    Build({.startMoney = 1000});
    auto& object = tw.Create("Bare Station");
    auto& bare = object.AddComponent<game::SpeedUpgrade>();
    // Set after AddComponent, as Create works outside a load and hooks run at once; the first
    // frame comes with the step below. The station has no buttons, labels or sound, so refreshing
    // and buying must both cope without them.
    bare.playerMove = move;
    bare.price = 10;
    tw.Step();
    bare.CheckIfHaveMoney();
    bare.BuyButton();
    EXPECT_EQ(bare.level(), 2);
}

// One way of writing the button list in a scene file, with the load error it should give.
struct ButtonCase {
    const char* label;
    const char* buttons;  // the buttonType member, or empty to leave it out
    const char* error;    // after "PowerUpgrade field "; empty: the file loads
};

const ButtonCase kButtonCases[] = {
    {"left out", "", R"("buttonType": needs two entries (buy, rewarded), has 0)"},
    {"one entry", R"("buttonType": [{"ref": "buy"}])", R"("buttonType": needs two entries (buy, rewarded), has 1)"},
    {"three entries", R"("buttonType": [{"ref": "buy"}, {"ref": "ad"}, {"ref": "ad"}])",
     R"("buttonType": needs two entries (buy, rewarded), has 3)"},
    {"no buy button", R"("buttonType": [null, {"ref": "ad"}])", R"("buttonType": element 0 is null (the buy button))"},
    {"no rewarded button", R"("buttonType": [{"ref": "buy"}, null])",
     R"("buttonType": element 1 is null (the rewarded button))"},
    {"good", R"("buttonType": [{"ref": "buy"}, {"ref": "ad"}])", ""},
};

std::string StationScene(const ButtonCase& c) {
    // The comma goes with the member, so leaving the member out still gives valid JSON and the row
    // tests the missing field rather than a syntax error.
    const std::string buttons = *c.buttons ? std::string(c.buttons) + ", " : std::string();
    return R"({"objects": [
      {"id": "bar", "name": "Bar", "components": [{"type": "FillBar"}]},
      {"id": "floor", "name": "Floor", "components": [{"type": "ScrapeFloorsManager", "fields": {"bar": {"ref": "bar"}}}]},
      {"id": "load", "name": "Load"},
      {"id": "roller", "name": "Roller", "components": [{"type": "RollerCollectManager", "fields": {
          "scrapeFloors": {"ref": "floor"}, "pos": [[0, 0, 0]], "posParent": [{"ref": "load"}]}}]},
      {"id": "buy", "name": "Buy"},
      {"id": "ad", "name": "Ad"},
      {"id": "station", "name": "Station", "components": [{"type": "PowerUpgrade", "fields": {)" +
           buttons + R"("rollerPower": {"ref": "roller"}, "price": 10}}]}]})";
}

// Loads an "old" scene first, then requests one with the station. A refused list must report the
// error through the callback and leave the old scene active; a good list must replace it.
TEST(UpgradeStationSceneFile, ABadButtonListIsRefusedAtLoadNamingFileObjectAndField) {
    for (const ButtonCase& c : kButtonCases) {
        SCOPED_TRACE(c.label);
        GameTestWorld tw;
        tw.LoadBuilt([](platform::Scene& s) { s.CreateObject("Old"); }, 3, "old");
        std::string error;
        // Parsing and building both happen inside the builder, so an exception from either reaches
        // the error callback. On success the callback is not called and error stays empty.
        tw.world().RequestScene(
            4, "station",
            [&](platform::Scene& s) { BuildScene(platform::ParseSceneText(StationScene(c), "station.json"), s); },
            [&](const std::exception& e) { error = e.what(); });
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            EXPECT_EQ(tw.scene().name(), "station");
            continue;
        }
        EXPECT_EQ(error, std::string(R"(station.json: object "station" (Station), PowerUpgrade field )") + c.error);
        EXPECT_EQ(tw.scene().name(), "old");
    }
}

// A power upgrade makes every remaining piece re-read the power: a hard piece that slowed the
// vehicle on the first level (it needs power 2) no longer does after the second upgrade.
TEST_F(Stations, APowerUpgradeMakesEveryRemainingPieceRecheckItsHardness) {
    tw.store().Set(game::keys::kPower, 1);
    tw.store().Set(game::keys::kPowerPrice, 100);
    tw.store().Set(game::keys::kLevelPower, 2);
    Build({.startMoney = 100, .hardPieces = 3});
    // Looks the piece up on each call, by its index in the floor's current list.
    auto piece = [&](size_t i) -> game::ParticleBeforeCollected& {
        return *floor->pieces().at(i)->GetComponent<game::ParticleBeforeCollected>();
    };
    // Makes this piece find power 1 too low before the upgrade, while the other two are still
    // untouched. The loop below then covers both kinds.
    piece(0).OnTriggerEnter(*rollerBox);
    EXPECT_FLOAT_EQ(move->mSpeed, 5.0f * 0.25f);  // too hard for power 1
    // The slowdown is timed. Waiting it out brings the speed back to 5, so the later checks can't
    // mistake an old slowdown for a new one.
    tw.StepSeconds(0.2);
    ASSERT_FLOAT_EQ(move->mSpeed, 5.0f);
    StayInZone();
    power->ActionButton();
    ASSERT_EQ(roller->powerLevel(), 2);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Checked before the piece is touched again: the upgrade itself must have updated it, not
        // the next contact.
        EXPECT_FALSE(piece(i).lowPower());
        piece(i).OnTriggerEnter(*rollerBox);
        EXPECT_FLOAT_EQ(move->mSpeed, 5.0f);
    }
}

}  // namespace
