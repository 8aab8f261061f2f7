#pragma once
// The game's progression-analytics service: one JSON line per event, appended to
// kProgressionEventsFile in the data directory off the frame.
//   {"event":"progression","status":"start","progression":"level0002","unixMs":...}
//   {"event":"design","id":"...","unixMs":...}

#include <string>

#include "platform/analytics/ProgressionAnalytics.h"
#include "platform/files/BackgroundFile.h"

namespace platform {

inline constexpr char kProgressionEventsFile[] = "progression_events.jsonl";

class FileProgressionAnalytics : public ProgressionAnalytics {
public:
    FileProgressionAnalytics(const std::filesystem::path& dataDir, Log& log);

    void NewProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void NewDesignEvent(const std::string& eventId) override;

    // Waits until every event sent so far is in the file.
    void Flush() { file_.Flush(); }
    const std::filesystem::path& path() const { return file_.path(); }

private:
    BackgroundFile file_;
};

}  // namespace platform
