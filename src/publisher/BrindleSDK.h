#pragma once
// BrindleSDK: the publisher's static analytics facade. Process-wide state only; the services
// it sends to are installed by the app at start-up (or by a test) and may be absent, in which
// case the events go nowhere.

#include <string>

namespace platform {
class World;
class AnalyticsService;
class AttributionService;
class ProgressionAnalytics;
}

namespace game {

enum class LevelEvents : int { Start = 0, Fail = 1, Complete = 2 };

enum class AnalyticsProvider : int { EventAnalytics = 0, ProgressionAnalytics = 1 };

struct BrindleSDKSettings;

class BrindleSDK {
public:
    BrindleSDK() = delete;

    static constexpr char Version[] = "1.2.2";

    // Sends one progression event named ProgressionName(levelIndex) with the status that
    // matches `eventType`; a value outside LevelEvents sends nothing. Returns at once.
    static void TrackLevelEvents(LevelEvents eventType, int levelIndex);

    // EventAnalytics: an event named `eventName` without parameters to the analytics service;
    // ProgressionAnalytics: a design event with that id; any other value: nothing.
    static void TrackCustomEvent(const std::string& eventName, AnalyticsProvider analyticsProviders);
    // One attribution revenue event (the settings' revenue token, `price` in "USD"); the second
    // form also carries the purchase's transaction id.
    static void TrackAttributionRevenueEvent(double price);
    static void TrackAttributionRevenueEvent(double price, const std::string& transactionID);
    // Spawns one rate-us view (BrindleSDK/Views/RateUsView) in the active scene of the world
    // set with SetWorld; without one, nothing.
    static void OpenRateUsScreen();
    // Copies settings.attributionAppToken into `token` and returns it.
    static std::string UpdateAttributionToken(const BrindleSDKSettings& settings);
    // The attribution app token of the settings record with every " " removed (other
    // whitespace stays); `token` is left as it is.
    static std::string getToken();
    // The token last copied by UpdateAttributionToken; "" at start. A secret: never logged.
    static const std::string& token() { return token_; }

    // "level" and the index in decimal, zero-padded to at least four digits: 2 -> "level0002".
    static std::string ProgressionName(int levelIndex);

    // The progression-analytics service events go to (null: none). Must outlive its use.
    static void SetProgressionAnalytics(platform::ProgressionAnalytics* service);
    static platform::ProgressionAnalytics* progressionAnalytics();
    // The analytics service (custom events, ad impressions) and the attribution service (ad
    // revenue, purchase revenue); null: none. Each must outlive its use.
    static void SetAnalyticsService(platform::AnalyticsService* service);
    static platform::AnalyticsService* analyticsService();
    static void SetAttributionService(platform::AttributionService* service);
    static platform::AttributionService* attributionService();
    // The world whose active scene takes the rate-us view (null: none). Must outlive its use.
    static void SetWorld(platform::World* world);

private:
    static platform::ProgressionAnalytics* progression_;
    static platform::AnalyticsService* analytics_;
    static platform::AttributionService* attribution_;
    static platform::World* world_;
    static std::string token_;
};

}  // namespace game
