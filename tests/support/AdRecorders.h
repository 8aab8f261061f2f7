#pragma once
// In-memory analytics and attribution services and a second ad network whose answers a test
// sets; all thread-safe.

#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/SecondAdNetwork.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/analytics/AttributionService.h"

namespace testing_support {

class RecordingAnalytics : public platform::AnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<platform::AnalyticsParameter> parameters;
    };
    void LogEvent(const std::string& name, const std::vector<platform::AnalyticsParameter>& parameters) override {
        std::lock_guard lock(mutex_);
        events_.push_back({name, parameters});
    }
    std::vector<Event> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

class RecordingAttribution : public platform::AttributionService {
public:
    void TrackAdRevenue(const platform::AttributionAdRevenue& record) override {
        std::lock_guard lock(mutex_);
        adRevenue_.push_back(record);
    }
    void TrackEvent(const platform::AttributionEvent& event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    std::vector<platform::AttributionAdRevenue> adRevenue() const {
        std::lock_guard lock(mutex_);
        return adRevenue_;
    }
    std::vector<platform::AttributionEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<platform::AttributionAdRevenue> adRevenue_;
    std::vector<platform::AttributionEvent> events_;
};

class FakeSecondAdNetwork : public platform::SecondAdNetwork {
public:
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    int interstitialQueries = 0;
    int rewardedQueries = 0;
    bool IsInterstitialReady() override { return ++interstitialQueries, interstitialReady; }
    bool IsRewardedVideoAvailable() override { return ++rewardedQueries, rewardedAvailable; }
};

}  // namespace testing_support
