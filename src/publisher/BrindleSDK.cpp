#include "publisher/BrindleSDK.h"

#include <cstdio>
#include <optional>

#include "platform/analytics/ProgressionAnalytics.h"

namespace game {

platform::ProgressionAnalytics* BrindleSDK::progression_ = nullptr;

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

}  // namespace game
