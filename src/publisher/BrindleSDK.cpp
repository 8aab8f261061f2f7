/*
 * Passes level, custom and revenue events on to whichever services are installed at the moment of
 * the call. The setters store plain pointers in static members, and the senders test theirs for
 * null before use, so an event sent before its service is installed is dropped, not queued.
 * Revenue events and getToken read the settings record afresh on each call, so the record must be
 * installed before them.
 */
#include "publisher/BrindleSDK.h"

#include <cstdio>
#include <optional>

#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AttributionService.h"
#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/world/World.h"
#include "publisher/BrindleSDKSettings.h"
#include "publisher/RateUsView.h"

namespace game {

// Borrowed pointers, never deleted here. They are read and written without a lock.
platform::ProgressionAnalytics* BrindleSDK::progression_ = nullptr;
platform::AnalyticsService* BrindleSDK::analytics_ = nullptr;
platform::AttributionService* BrindleSDK::attribution_ = nullptr;
platform::World* BrindleSDK::world_ = nullptr;
std::string BrindleSDK::token_;

namespace {

// The switch has no default, so an integer cast to LevelEvents that matches no case, such as 7,
// falls through to nullopt.
std::optional<platform::ProgressionStatus> StatusOf(LevelEvents eventType) {
    switch (eventType) {
        case LevelEvents::Start: return platform::ProgressionStatus::Start;
        case LevelEvents::Fail: return platform::ProgressionStatus::Fail;
        case LevelEvents::Complete: return platform::ProgressionStatus::Complete;
    }
    return std::nullopt;
}

}  // namespace

void BrindleSDK::TrackLevelEvents(LevelEvents eventType, int levelIndex) {
    const std::string name = ProgressionName(levelIndex);
    const std::optional<platform::ProgressionStatus> status = StatusOf(eventType);
    if (!status || !progression_) return;
    progression_->NewProgressionEvent(*status, name);
}

void BrindleSDK::TrackCustomEvent(const std::string& eventName, AnalyticsProvider analyticsProviders) {
    switch (analyticsProviders) {
        case AnalyticsProvider::EventAnalytics:
            if (analytics_) analytics_->LogEvent(eventName, {});
            return;
        case AnalyticsProvider::ProgressionAnalytics:
            if (progression_) progression_->NewDesignEvent(eventName);
            return;
    }
}

namespace {

// Shared by both public overloads. An empty transaction id string still counts as present; only
// nullopt leaves the id out.
void TrackRevenue(double price, std::optional<std::string> transactionID, platform::AttributionService* service) {
    const BrindleSDKSettings settings = FetchBrindleSDKSettings();
    platform::AttributionEvent event;
    event.eventToken = settings.attributionRevenueToken;
    // The price is sent unconverted under the fixed currency below, so callers must pass US
    // dollars.
    event.revenue = price;
    event.currency = "USD";
    event.transactionId = std::move(transactionID);
    if (service) service->TrackEvent(event);
}

}  // namespace

void BrindleSDK::TrackAttributionRevenueEvent(double price) { TrackRevenue(price, std::nullopt, attribution_); }

void BrindleSDK::TrackAttributionRevenueEvent(double price, const std::string& transactionID) {
    TrackRevenue(price, transactionID, attribution_);
}

void BrindleSDK::OpenRateUsScreen() {
    if (world_) SpawnRateUsView(world_->scene());
}

std::string BrindleSDK::UpdateAttributionToken(const BrindleSDKSettings& settings) {
    token_ = settings.attributionAppToken;
    return token_;
}

// Reads the installed record rather than token_, so it works without a prior
// UpdateAttributionToken. The erase runs on a copy: " ab c" gives "abc" and the record keeps its
// spaces.
std::string BrindleSDK::getToken() {
    std::string t = FetchBrindleSDKSettings().attributionAppToken;
    std::erase(t, ' ');
    return t;
}

void BrindleSDK::SetWorld(platform::World* world) { world_ = world; }

std::string BrindleSDK::ProgressionName(int levelIndex) {
    // The longest 32-bit value, -2147483648, takes 11 characters plus the terminator, so 16 is
    // enough. A minus sign counts towards the width of four: -5 gives "level-005", while 12345
    // gives "level12345".
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", levelIndex);
    return std::string("level") + digits;
}

void BrindleSDK::SetProgressionAnalytics(platform::ProgressionAnalytics* service) { progression_ = service; }

platform::ProgressionAnalytics* BrindleSDK::progressionAnalytics() { return progression_; }

void BrindleSDK::SetAnalyticsService(platform::AnalyticsService* service) { analytics_ = service; }

platform::AnalyticsService* BrindleSDK::analyticsService() { return analytics_; }

void BrindleSDK::SetAttributionService(platform::AttributionService* service) { attribution_ = service; }

platform::AttributionService* BrindleSDK::attributionService() { return attribution_; }

}  // namespace game
