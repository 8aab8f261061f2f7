/*
 * Builds one JSON object per progression or design event and hands it to a BackgroundFile as a
 * line of text.
 */
#include "platform/analytics/FileProgressionAnalytics.h"

#include <nlohmann/json.hpp>

#include "platform/analytics/UnixTime.h"

namespace platform {

FileProgressionAnalytics::FileProgressionAnalytics(const std::filesystem::path& dataDir, Log& log)
    : file_(dataDir / kProgressionEventsFile, FileStart::Append, "analytics events", log) {}

void FileProgressionAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression) {
    // Each inner pair starts with a string, so the list becomes an object, not an array.
    const nlohmann::json line = {
        {"event", "progression"}, {"status", ToString(status)}, {"progression", progression}, {"unixMs", UnixMs()}};
    // dump without arguments throws on invalid UTF-8, so progression must be valid.
    file_.AppendLine(line.dump());
}

void FileProgressionAnalytics::NewDesignEvent(const std::string& eventId) {
    const nlohmann::json line = {{"event", "design"}, {"id", eventId}, {"unixMs", UnixMs()}};
    file_.AppendLine(line.dump());
}

}  // namespace platform
