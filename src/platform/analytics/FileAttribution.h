#pragma once
// The game's attribution service: one JSON line per record, appended to kAttributionEventsFile
// in the data directory off the frame.
//   {"event":"ad_revenue","source":"applovin_max_sdk","revenue":0.002,"currency":"USD",
//    "network":"...","adUnit":"...","placement":"","unixMs":...}
//   {"event":"revenue","revenue":0.99,"currency":"USD","transactionId":"...","unixMs":...}
// A revenue event's token is a secret: the line says only that the event had one.

#include <filesystem>

#include "platform/analytics/AttributionService.h"
#include "platform/files/BackgroundFile.h"

namespace platform {

inline constexpr char kAttributionEventsFile[] = "attribution_events.jsonl";

class FileAttribution : public AttributionService {
public:
    FileAttribution(const std::filesystem::path& dataDir, Log& log);

    void TrackAdRevenue(const AttributionAdRevenue& record) override;
    void TrackEvent(const AttributionEvent& event) override;

    // Waits until every record sent so far is in the file.
    void Flush() { file_.Flush(); }
    const std::filesystem::path& path() const { return file_.path(); }

private:
    BackgroundFile file_;
};

}  // namespace platform
