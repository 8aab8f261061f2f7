#include "publisher/BrindleSDK.h"

#include <cstdio>
#include <optional>

#include "platform/analytics/ProgressionAnalytics.h"

namespace game {

platform::ProgressionAnalytics* BrindleSDK::progression_ = nullptr;
platform::AnalyticsService* BrindleSDK::analytics_ = nullptr;
platform::AttributionService* BrindleSDK::attribution_ = nullptr;

namespace {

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

std::string BrindleSDK::ProgressionName(int levelIndex) {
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
