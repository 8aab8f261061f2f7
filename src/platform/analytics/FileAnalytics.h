#pragma once
// The game's analytics service: one JSON line per event, appended to kAnalyticsEventsFile in
// the data directory off the frame, parameters in the order given:
//   {"event":"ad_impression","parameters":{"ad_platform":"Applovin",...,"value":0.002},"unixMs":...}

#include <filesystem>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/files/BackgroundFile.h"

namespace platform {

inline constexpr char kAnalyticsEventsFile[] = "analytics_events.jsonl";

class FileAnalytics : public AnalyticsService {
public:
    FileAnalytics(const std::filesystem::path& dataDir, Log& log);

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    // Waits until every event sent so far is in the file.
    void Flush() { file_.Flush(); }
    const std::filesystem::path& path() const { return file_.path(); }

private:
    BackgroundFile file_;
};

}  // namespace platform
