#include "platform/analytics/FileProgressionAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/UnixTime.h"

namespace platform {

FileProgressionAnalytics::FileProgressionAnalytics(const std::filesystem::path& dataDir, Log& log)
    : file_(dataDir / kProgressionEventsFile, log) {}

void FileProgressionAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    file_.Append({{"event", "progression"},
                  {"status", ToString(status)},
                  {"progression", progression},
                  {"unixMs", UnixMs()}});
}

void FileProgressionAnalytics::NewDesignEvent(const std::string& eventId) {
    file_.Append({{"event", "design"}, {"id", eventId}, {"unixMs", UnixMs()}});
}

}  // namespace platform
