#pragma once
// BrindleSDK: the publisher's static analytics facade. Process-wide state only; the services
// it sends to are installed by the app at start-up (or by a test) and may be absent, in which
// case the events go nowhere.

#include <string>

namespace platform {
class AnalyticsService;
class AttributionService;
class ProgressionAnalytics;
}

namespace game {

enum class LevelEvents : int { Start = 0, Fail = 1, Complete = 2 };

class BrindleSDK {
public:
    BrindleSDK() = delete;

    // Sends one progression event named ProgressionName(levelIndex) with the status that
    // matches `eventType`; a value outside LevelEvents sends nothing. Returns at once.
    static void TrackLevelEvents(LevelEvents eventType, int levelIndex);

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

private:
    static platform::ProgressionAnalytics* progression_;
    static platform::AnalyticsService* analytics_;
    static platform::AttributionService* attribution_;
};

}  // namespace game
